#pragma once

// The buy-confirmation widget over a building being placed, read from
// "UI/QvWidgetBuyConfirm.ccbi". The shop's buy flow shows and hides it through
// QvUIManager; what it shows and posts belongs to that flow.

#include "EngLayer.h"
#include "QvNodeLoader.h"

class QvWidgetBuyConfirm : public eng::Layer {
public:
    static constexpr const char* kLayoutFile = "UI/QvWidgetBuyConfirm.ccbi";

    ENG_CREATE_FUNC(QvWidgetBuyConfirm)
};

using QvWidgetBuyConfirmLoader = QvNodeLoader<QvWidgetBuyConfirm, eng::LayerLoader>;
