#pragma once

// The contents of the text dialogs: one text that sizes the dialog.
//
// QvDCText ("UI/QvDCText.ccbi") shows it in a bitmap font, layout member
// "textDesc". QvDCTextTTF ("UI/QvDCTextTTF.ccbi") shows it in the system
// font, for texts holding names players typed: "textDesc" in the dialogs'
// TTF colour over "textDescBG", the same text in its layout colour. Both are
// as wide as their text (at least their own content width) and at least the
// minimum height high, plus a margin of 25 on every side; the TTF one is
// also never narrower than the frame's title + 100.

#include <string>

#include "engine/nodes/EngLabel.h"
#include "ui/dialogs/QvDialogContents.h"
#include "ui/loading/QvNodeLoader.h"

class QvDCText : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCText.ccbi";

    ENG_CREATE_FUNC(QvDCText)
    QvDCText() = default;
    ~QvDCText() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    eng::Size getDialogContentsSize() override;
    void onArrangeUI() override {}

    void setText(const std::string& text);
    // The text of the string id in the player's language.
    void setSID(const std::string& sid);
    void setTextColor(const eng::Color3B& color);
    // 0: none.
    void setMinimumHeight(float height);
    eng::LabelBMFont* getTextLabel() const { return m_pkText; }

private:
    eng::LabelBMFont* m_pkText = nullptr;  // retained
    float m_fMinimumHeight = 0.0f;
};

class QvDCTextTTF : public QvDialogContents {
public:
    static constexpr const char* kLayoutFile = "UI/QvDCTextTTF.ccbi";
    static constexpr const char* kFontName = "Arial";

    ENG_CREATE_FUNC(QvDCTextTTF)
    QvDCTextTTF() = default;
    ~QvDCTextTTF() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    eng::Size getDialogContentsSize() override;
    void onArrangeUI() override {}

    void setText(const std::string& text);
    // The text of the string id in the player's language.
    void setSID(const std::string& sid);
    // 0: none.
    void setMinimumHeight(float height);
    eng::LabelTTF* getTextLabel() const { return m_pkText; }
    eng::LabelTTF* getTextBGLabel() const { return m_pkTextBG; }

private:
    eng::LabelTTF* m_pkText = nullptr;    // retained
    eng::LabelTTF* m_pkTextBG = nullptr;  // retained
    float m_fMinimumHeight = 0.0f;
};

using QvDCTextLoader = QvNodeLoader<QvDCText, eng::LayerLoader>;
using QvDCTextTTFLoader = QvNodeLoader<QvDCTextTTF, eng::LayerLoader>;
