#pragma once

// Payload of "onSystemMessage": the string id of a one-line message; the
// display looks the text up and shows ids beginning "MSG_R" in red.

#include "engine/base/EngObject.h"

#include <string>

class MSG_onSystemMessage : public eng::Object {
public:
    // A new autoreleased payload carrying the id.
    static MSG_onSystemMessage* create(const std::string& text) {
        MSG_onSystemMessage* message = new MSG_onSystemMessage();
        message->autorelease();
        message->settext(text);
        return message;
    }

    virtual std::string gettext() const { return _text; }
    virtual void settext(const std::string& text) { _text = text; }

private:
    std::string _text;
};
