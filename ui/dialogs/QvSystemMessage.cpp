/*
 * Shows short messages in five line slots used in turn and fades each one after a fixed time. The
 * two notification handlers turn a payload into a type and a finished text, note it for the
 * current frame and pass it to _showMessage, which restarts the newest line or fills the next slot
 * and pushes the others up. The notes are file-level lists shared between displays: carryOver sets
 * this frame's notes aside for an entering scene, and onEnter of a display in that scene shows
 * them. Members must be bound before onNodeLoaded, which derives the line height from them.
 */
#include "ui/dialogs/QvSystemMessage.h"

#include "core/state/QvSystemMessagePayload.h"
#include "core/text/QvTableUtil.h"
#include "engine/actions/EngAction.h"
#include "engine/app/EngDirector.h"
#include "engine/base/EngNotificationCenter.h"
#include "ui/dialogs/QvUINotifications.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/widgets/QvStaticLabelBMFont.h"
#include "world/actions/QvFadeOut.h"

#include <vector>

namespace {

constexpr float kFadeSeconds = 0.25f;
constexpr float kFadeRate = 2.0f;
constexpr float kMoveRate = 5.0f;
constexpr float kSecondsPerLine = 0.5f;
constexpr uint8_t kBGOpacity = 150;
constexpr float kBGExtraWidth = 8.0f;  // added to the label width before its scale
constexpr float kBGPadding = 40.0f;
constexpr int kMoveTag = 0x5359;  // the push-up move of a line and its background
constexpr int kFadeOutTag = 0x5346;

const eng::Color3B kRefusalColor(255, 65, 65);
const eng::Color3B kNoticeColor(255, 255, 255);

void fadeIn(eng::LabelBMFont* label, eng::Scale9Sprite* bg) {
    label->runAction(eng::EaseOut::create(eng::FadeIn::create(kFadeSeconds), kFadeRate));
    bg->runAction(eng::EaseOut::create(eng::FadeTo::create(kFadeSeconds, kBGOpacity), kFadeRate));
}

void moveTo(eng::Node* node, const eng::Point& to, float seconds) {
    // A line may be pushed again while it is still moving. Stopping the old move keeps two moves
    // from setting the position at once, and the tag leaves a running fade alone.
    node->stopActionByTag(kMoveTag);
    eng::Action* move = eng::EaseOut::create(eng::MoveTo::create(seconds, to), kMoveRate);
    move->setTag(kMoveTag);
    node->runAction(move);
}

struct stPosted {
    unsigned frame;
    // The payload may be gone by the time of a later comparison, so this pointer must never be
    // followed. The text is a copy for the same reason.
    const eng::Object* payload;  // compared only
    int32_t type;
    std::string text;
};
// Posted in the frame of a possible switch; shown again by the next scene.
std::vector<stPosted>& posted() {
    static std::vector<stPosted> messages;
    return messages;
}
eng::Scene* carriedTo = nullptr;  // compared only
std::vector<stPosted>& carriedMessages() {
    static std::vector<stPosted> messages;
    return messages;
}

eng::Scene* sceneOf(eng::Node* node) {
    for (; node != nullptr; node = node->getParent()) {
        if (auto* scene = dynamic_cast<eng::Scene*>(node)) {
            return scene;
        }
    }
    return nullptr;
}

bool startsWith(const std::string& text, const char* prefix) {
    // A text shorter than the prefix compares as unequal, so it needs no length check.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

}  // namespace

QvSystemMessage::QvSystemMessage() {
    eng::NotificationCenter* center = eng::NotificationCenter::get();
    center->addObserver(this, eng_callfuncO_selector(QvSystemMessage::_onSystemMessageRecieved),
                        QvUINotifications::kOnSystemMessage);
    center->addObserver(this, eng_callfuncO_selector(QvSystemMessage::_onStringSystemMessageRecieved),
                        QvUINotifications::kOnStringSystemMessage);
}

QvSystemMessage::~QvSystemMessage() {
    // The observers were added in the constructor, so they must go here, or a later post would
    // call a destroyed display.
    eng::NotificationCenter::get()->removeAllObservers(this);
    for (int i = 0; i < kLineCount; ++i) {
        qvAssignRetained(m_pkMsg[i], nullptr);
        qvAssignRetained(m_pkBG[i], nullptr);
    }
}

bool QvSystemMessage::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    // A name is three letters and one digit: "msg3" gives index 3 and stem "msg", while "msg5" is
    // refused because the index would lie outside the arrays.
    if (target != this || name.size() != 4) {
        return false;
    }
    const char last = name.back();
    if (last < '0' || last >= '0' + kLineCount) {
        return false;
    }
    const int index = last - '0';
    const std::string stem = name.substr(0, name.size() - 1);
    if (stem == "msg") return qvBindMember(m_pkMsg[index], node);
    if (stem == "kBG") return qvBindMember(m_pkBG[index], node);
    return false;
}

void QvSystemMessage::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    for (int i = 0; i < kLineCount; ++i) {
        if (m_pkMsg[i] != nullptr) {
            m_pkMsg[i]->setVisible(false);
            m_pkMsg[i]->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        }
        if (m_pkBG[i] != nullptr) {
            m_pkBG[i]->setVisible(false);
        }
    }
    if (m_pkMsg[0] != nullptr) {
        // A "msg0" 40 high gives a line height of 34.8. Without that label the height stays 0 and
        // isComplete() is false.
        m_fLineHeight = kLineHeightFactor * m_pkMsg[0]->getContentSize().height;
    }
}

bool QvSystemMessage::isComplete() const {
    for (int i = 0; i < kLineCount; ++i) {
        if (m_pkMsg[i] == nullptr || m_pkBG[i] == nullptr) {
            return false;
        }
    }
    // _onSystemMessageEffect divides by the line height, so a height of 0 must stop a message
    // before it gets there.
    return m_fLineHeight > 0.0f;
}

int32_t QvSystemMessage::getMsgType(const std::string& sid) {
    if (startsWith(sid, "MSG_W")) return eMessageType_Notice;
    if (startsWith(sid, "MSG_R")) return eMessageType_Refusal;
    return eMessageType_Notice;
}

eng::Color3B QvSystemMessage::_getColor(int32_t type) {
    return type == eMessageType_Refusal ? kRefusalColor : kNoticeColor;
}

void QvSystemMessage::_onSystemMessageRecieved(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_onSystemMessage*>(payload)) {
        const std::string sid = message->gettext();
        // The note is made before the message is shown, so even a display that is not complete
        // records it for the next scene.
        _notePosted(payload, getMsgType(sid), QvTableUtil::getString(sid));
        _showMessage(getMsgType(sid), QvTableUtil::getString(sid));
    }
}

void QvSystemMessage::_onStringSystemMessageRecieved(eng::Object* payload) {
    if (auto* message = dynamic_cast<MSG_onStringSystemMessage*>(payload)) {
        _notePosted(payload, message->gettype(), message->gettext());
        _showMessage(message->gettype(), message->gettext());
    }
}

void QvSystemMessage::_notePosted(eng::Object* payload, int32_t type, const std::string& text) {
    const unsigned now = eng::Director::get()->getTotalFrames();
    std::vector<stPosted>& messages = posted();
    // The list holds the posts of one frame only. The first post of a new frame drops the older
    // ones.
    if (!messages.empty() && messages.back().frame != now) {
        messages.clear();
    }
    for (const stPosted& message : messages) {
        if (message.payload == payload) {
            return;  // another display took it already
        }
    }
    messages.push_back({now, payload, type, text});
}

void QvSystemMessage::carryOver(eng::Scene* entering) {
    const unsigned now = eng::Director::get()->getTotalFrames();
    carriedMessages().clear();
    carriedTo = entering;
    for (const stPosted& message : posted()) {
        // Old notes are cleared only by a later post, so the list may still hold those of an
        // earlier frame, which must not reappear.
        if (message.frame == now) {
            carriedMessages().push_back(message);
        }
    }
    posted().clear();
}

void QvSystemMessage::onEnter() {
    eng::Layer::onEnter();
    if (carriedTo == nullptr || carriedTo != sceneOf(this)) {
        return;
    }
    // Clearing the mark lets only the first display of the scene take the messages, and only once.
    // They go straight to _showMessage and are not noted again.
    carriedTo = nullptr;
    std::vector<stPosted> messages;
    messages.swap(carriedMessages());
    for (const stPosted& message : messages) {
        _showMessage(message.type, message.text);
    }
}

void QvSystemMessage::_showMessage(int32_t type, const std::string& text) {
    if (!isComplete()) {
        return;
    }
    if (type == eMessageType_Refusal && m_iRepeatCount < kMaxRepeats) {
        // The newest line is the one before the next slot: with the next slot at 0 it is (0 + 5 -
        // 1) % 5 = 4. Adding kLineCount keeps the index from going negative.
        const int previous = (m_iNextLine + kLineCount - 1) % kLineCount;
        eng::LabelBMFont* label = m_pkMsg[previous];
        if (label->isVisible() && label->getString() == text) {
            unschedule(_timer(previous));
            scheduleOnce(_timer(previous), kShowSeconds);
            ++m_iRepeatCount;
            // A line fading out comes back in; its fade would hide it.
            if (label->getActionByTag(kFadeOutTag) != nullptr || label->getOpacity() == 0) {
                label->stopActionByTag(kFadeOutTag);
                m_pkBG[previous]->stopActionByTag(kFadeOutTag);
                fadeIn(label, m_pkBG[previous]);
            }
            return;
        }
    }
    const int line = m_iNextLine;
    eng::LabelBMFont* label = m_pkMsg[line];
    eng::Scale9Sprite* bg = m_pkBG[line];
    // The slot may still be in use. If its old timer were left running, a message that takes over
    // after 2 s would fade after another 2 s instead of 4.
    unschedule(_timer(line));
    label->stopAllActions();
    label->setPositionY(0);
    label->setString(text);
    label->setColor(_getColor(type));
    label->setVisible(true);
    bg->stopAllActions();
    bg->setVisible(true);
    // This must follow setString, which changes the label's size. A label 200 wide at scale 0.5
    // gives (200 + 8) * 0.5 + 40 = 144.
    const float width = (label->getContentSize().width + kBGExtraWidth) * label->getScaleX() + kBGPadding;
    bg->setContentSize(eng::Size(width, bg->getContentSize().height));
    bg->setPositionY(0);
    m_fTargetHeight[line] = 0.0f;
    _onSystemMessageEffect(label);
    scheduleOnce(_timer(line), kShowSeconds);
    m_iNextLine = (line + 1) % kLineCount;
    // Any newly filled line allows ten restarts again, so the eleventh repeat of a refusal gets a
    // line of its own.
    m_iRepeatCount = 0;
}

void QvSystemMessage::_onSystemMessageEffect(eng::LabelBMFont* shown) {
    for (int i = 0; i < kLineCount; ++i) {
        eng::LabelBMFont* label = m_pkMsg[i];
        if (label == shown) {
            fadeIn(label, m_pkBG[i]);
            continue;
        }
        // Pushes add to the target and not to the current position, so a line interrupted on its
        // way still ends at a whole number of line heights. Hidden lines are pushed too, and
        // _showMessage sets the target back to 0 when it reuses a slot.
        m_fTargetHeight[i] += m_fLineHeight;
        // The time follows the distance left: with a line height of 40, a line at 20 bound for 80
        // takes 60 * 0.5 / 40 = 0.75 s.
        const float seconds = (m_fTargetHeight[i] - label->getPositionY()) * kSecondsPerLine / m_fLineHeight;
        const eng::Point to(label->getPositionX(), m_fTargetHeight[i]);
        moveTo(label, to, seconds);
        moveTo(m_pkBG[i], to, seconds);
    }
}

// A scheduled method receives only the elapsed time, so the line number is a template argument.
// Each line thus has a selector of its own and can be restarted without touching the others.
template <int N>
void QvSystemMessage::_onMessageTimeOut(float) {
    _fadeOutLine(N);
}

void QvSystemMessage::_fadeOutLine(int index) {
    eng::Action* line = eng::EaseIn::create(QvFadeOut::create(kFadeSeconds), kFadeRate);
    line->setTag(kFadeOutTag);
    m_pkMsg[index]->runAction(line);
    eng::Action* bg = eng::EaseIn::create(eng::FadeTo::create(kFadeSeconds, 0), kFadeRate);
    bg->setTag(kFadeOutTag);
    m_pkBG[index]->runAction(bg);
}

eng::SEL_Schedule QvSystemMessage::_timer(int index) {
    // The table needs one entry for each line. If kLineCount grows without it, the added entries
    // are null. The index is not checked and must be from 0 to kLineCount - 1.
    static const eng::SEL_Schedule timers[kLineCount] = {
        eng_schedule_selector(QvSystemMessage::_onMessageTimeOut<0>),
        eng_schedule_selector(QvSystemMessage::_onMessageTimeOut<1>),
        eng_schedule_selector(QvSystemMessage::_onMessageTimeOut<2>),
        eng_schedule_selector(QvSystemMessage::_onMessageTimeOut<3>),
        eng_schedule_selector(QvSystemMessage::_onMessageTimeOut<4>),
    };
    return timers[index];
}
