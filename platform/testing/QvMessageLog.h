#pragma once

// Test support: the string ids posted as system messages, in order.

#include "core/state/QvSystemMessagePayload.h"
#include "engine/base/EngNotificationCenter.h"
#include "engine/base/EngObject.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/widgets/QvButton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qvtest {

class MessageLog : public eng::Object {
public:
    MessageLog() {
        eng::NotificationCenter::get()->addObserver(this, QvUINotifications::kOnSystemMessage, [this](eng::Object* p) {
            auto* message = dynamic_cast<MSG_onSystemMessage*>(p);
            ids.push_back(message != nullptr ? message->gettext() : "(no payload)");
        });
    }
    ~MessageLog() override { eng::NotificationCenter::get()->removeAllObservers(this); }

    // The ids so far, and forgets them.
    std::vector<std::string> take() {
        std::vector<std::string> taken;
        taken.swap(ids);
        return taken;
    }

    std::vector<std::string> ids;
};

// Runs the button's click handler as a tap does.
inline void click(QvButton* button) {
    ASSERT_NE(nullptr, button);
    ASSERT_NE(nullptr, button->m_pkCallbackTarget);
    eng::Object* target = button->m_pkCallbackTarget;
    const eng::SEL_CallFuncN handler = button->m_pfnCallback;
    (target->*handler)(static_cast<eng::Object*>(button));
}

}  // namespace qvtest
