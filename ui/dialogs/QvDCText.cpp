/*
 * Sizes a dialog around one text. Setting the text or the minimum height ends in
 * onChangedDialogContentsSize, which has the frame ask getDialogContentsSize again; no size is
 * stored, so the answer follows the label as it stands at that moment. Both classes share textArea
 * for the width and height rules, and the TTF class adds the title's width. Without a bound label
 * the text is dropped, but the frame is still laid out.
 */
#include "ui/dialogs/QvDCText.h"

#include <algorithm>

#include "core/QvSharedInstanceManager.h"
#include "core/text/QvTableUtil.h"
#include "ui/dialogs/QvDialog.h"
#include "ui/loading/QvBindMember.h"
#include "ui/loading/QvRetained.h"
#include "ui/loading/QvUIConfig.h"
#include "ui/widgets/QvStaticLabelBMFont.h"

namespace {

constexpr float kMargin = 50.0f;        // both sides together
constexpr float kTitleMargin = 100.0f;  // beside the title

// (w, h) of the text area: the minimum height applies when the label's own
// height is below it.
eng::Size textArea(const eng::Size& scaled, float ownHeight, float minimumHeight, float contentsWidth) {
    // The label's own height decides and the minimum replaces: a 300 x 32 text with a minimum of
    // 200 becomes 300 x 200. A minimum of 0 turns the rule off.
    eng::Size area = scaled;
    if (minimumHeight > 0.0f && ownHeight < minimumHeight) {
        area.height = minimumHeight;
    }
    area.width = std::max(contentsWidth, area.width);
    return area;
}

}  // namespace

QvDCText::~QvDCText() { qvAssignRetained(m_pkText, nullptr); }

bool QvDCText::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    return target == this && name == "textDesc" && qvBindMember(m_pkText, node);
}

eng::Size QvDCText::getDialogContentsSize() {
    eng::Size scaled;
    float ownHeight = 0.0f;
    if (m_pkText != nullptr) {
        const eng::Size& own = m_pkText->getContentSize();
        scaled = eng::Size(own.width * m_pkText->getScaleX(), own.height * m_pkText->getScaleY());
        ownHeight = own.height;
    }
    const eng::Size area = textArea(scaled, ownHeight, m_fMinimumHeight, getContentSize().width);
    return eng::Size(area.width + kMargin, area.height + kMargin);
}

void QvDCText::setText(const std::string& text) {
    if (m_pkText != nullptr) {
        // The offset changes how far each character advances, so it is part of the width the frame
        // measures afterwards.
        m_pkText->setXAdvanceOffset(QvStaticLabelBMFont::kLayoutXAdvance);
        m_pkText->setString(text);
    }
    onChangedDialogContentsSize();
}

void QvDCText::setSID(const std::string& sid) { setText(QvTableUtil::getString(sid)); }

void QvDCText::setTextColor(const eng::Color3B& color) {
    if (m_pkText != nullptr) {
        m_pkText->setColor(color);
    }
}

void QvDCText::setMinimumHeight(float height) {
    m_fMinimumHeight = height;
    onChangedDialogContentsSize();
}

QvDCTextTTF::~QvDCTextTTF() {
    qvAssignRetained(m_pkText, nullptr);
    qvAssignRetained(m_pkTextBG, nullptr);
}

bool QvDCTextTTF::onAssignLayoutMember(eng::Object* target, const std::string& name, eng::Node* node) {
    if (target != this) {
        return false;
    }
    if (name == "textDesc") return qvBindMember(m_pkText, node);
    if (name == "textDescBG") return qvBindMember(m_pkTextBG, node);
    return false;
}

eng::Size QvDCTextTTF::getDialogContentsSize() {
    // Unlike the bitmap text, this one is measured without its scale, so one size serves as both
    // the area and the own height.
    const eng::Size own = m_pkText != nullptr ? m_pkText->getContentSize() : eng::Size();
    eng::Size area = textArea(own, own.height, m_fMinimumHeight, getContentSize().width);
    // A title 300 wide asks for 400, or 450 with the margin, even when the text is only 200 wide.
    // Outside a frame the title plays no part.
    if (m_pkDialog != nullptr) {
        area.width = std::max(area.width, m_pkDialog->getTitleWidth() + kTitleMargin);
    }
    return eng::Size(area.width + kMargin, area.height + kMargin);
}

void QvDCTextTTF::setText(const std::string& text) {
    for (eng::LabelTTF* label : {m_pkText, m_pkTextBG}) {
        if (label != nullptr) {
            label->setFontName(kFontName);
            label->setString(text);
        }
    }
    if (m_pkText != nullptr && QvSharedInstanceManager::isInstanciated()) {
        // Only the front label is recoloured; without a config it keeps the colour it has.
        if (const QvUIConfig* config = QvSharedInstanceManager::sharedInstance()->uiConfig) {
            m_pkText->setColor(config->getDialogTTFColor());
        }
    }
    onChangedDialogContentsSize();
}

void QvDCTextTTF::setSID(const std::string& sid) { setText(QvTableUtil::getString(sid)); }

void QvDCTextTTF::setMinimumHeight(float height) {
    m_fMinimumHeight = height;
    onChangedDialogContentsSize();
}
