#pragma once

// The system-message display over every scene: one-line refusals (red) and
// notices (white), read from "UI/QvSystemMessage.ccbi" (QvUILoader::
// loadSystemMessage) and put on the UI root above everything else.
//
// Anyone shows a message by posting "onSystemMessage" (MSG_onSystemMessage: a
// string id, looked up in the player's language, red for ids that begin
// "MSG_R") or "onStringSystemMessage" (MSG_onStringSystemMessage: a finished
// text and its type). The display observes both from construction to its end,
// on screen or not.
//
// Five lines ("msg0".."msg4", bitmap-font labels) with a background each
// ("kBG0".."kBG4", nine-slice sprites) are used in turn. A new message shows
// at y = 0 and pushes every other line up by one line height (0.87 x the
// height of "msg0"), one line height per 0.5 s; each line fades out 4 s after
// it was shown. The same refusal as the line before restarts that line's 4 s
// (up to ten times in a row) instead of adding a line. The sixth message
// within 4 s takes over line 0.
//
// A display lacking any of its ten members, or whose "msg0" has no height,
// shows nothing (loadSystemMessage refuses such a layout).

#include <string>

#include "engine/io/EngLayoutReader.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngSprite.h"
#include "ui/loading/QvNodeLoader.h"

// Payload of "onStringSystemMessage". Posters allocate it, autorelease it and
// set both fields; the type is a QvSystemMessage::EMessageType.
class MSG_onStringSystemMessage : public eng::Object {
public:
    virtual int32_t gettype() const { return _type; }
    virtual void settype(int32_t type) { _type = type; }
    virtual std::string gettext() const { return _text; }
    virtual void settext(const std::string& text) { _text = text; }

private:
    int32_t _type = 0;
    std::string _text;
};

class QvSystemMessage : public eng::Layer, public eng::LayoutMemberAssigner, public eng::NodeLoadedListener {
public:
    enum EMessageType : int32_t {
        eMessageType_Notice = 0,   // white
        eMessageType_Refusal = 1,  // red
    };
    static constexpr const char* kLayoutFile = "UI/QvSystemMessage.ccbi";
    static constexpr int kLineCount = 5;
    static constexpr float kShowSeconds = 4.0f;
    static constexpr float kLineHeightFactor = 0.87f;
    static constexpr int kMaxRepeats = 10;  // restarts of one line by the same refusal

    ENG_CREATE_FUNC(QvSystemMessage)
    QvSystemMessage();
    ~QvSystemMessage() override;

    bool onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) override;
    // Hides every line and background, sets the x-advance and the line height.
    void onNodeLoaded(eng::Node* node, eng::NodeLoader* loader) override;

    // Whether every line and background is bound and the line height is above 0.
    bool isComplete() const;

    // 0 for "", ids beginning "MSG_W" and any other id; 1 for "MSG_R...".
    static int32_t getMsgType(const std::string& sid);
    // The messages posted in this frame are shown again by the entering
    // scene's display when it comes on stage (a scene switch in this frame).
    static void carryOver(eng::Scene* entering);
    void onEnter() override;

    eng::LabelBMFont* getLine(int index) const { return m_pkMsg[index]; }
    eng::Scale9Sprite* getLineBG(int index) const { return m_pkBG[index]; }
    int32_t getNextLine() const { return m_iNextLine; }
    float getLineHeight() const { return m_fLineHeight; }
    int32_t getRepeatCount() const { return m_iRepeatCount; }

private:
    static eng::Color3B _getColor(int32_t type);
    void _onSystemMessageRecieved(eng::Object* payload);
    void _onStringSystemMessageRecieved(eng::Object* payload);
    void _showMessage(int32_t type, const std::string& text);
    static void _notePosted(eng::Object* payload, int32_t type, const std::string& text);
    void _onSystemMessageEffect(eng::LabelBMFont* label);
    template <int N>
    void _onMessageTimeOut(float dt);
    void _fadeOutLine(int index);
    static eng::SEL_Schedule _timer(int index);

    eng::LabelBMFont* m_pkMsg[kLineCount] = {};  // retained
    eng::Scale9Sprite* m_pkBG[kLineCount] = {};  // retained
    int32_t m_iNextLine = 0;
    float m_fLineHeight = 0.0f;
    float m_fTargetHeight[kLineCount] = {};
    int32_t m_iRepeatCount = 0;
};

using QvSystemMessageLoader = QvNodeLoader<QvSystemMessage, eng::LayerLoader>;
