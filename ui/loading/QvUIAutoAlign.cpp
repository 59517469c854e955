/*
 * Moves a node once from its laid-out position to the real screen edge. The loader turns the
 * layout's text into an alignment and stores it in the node; on the first entry updateUI combines
 * it with the window size into a shift. The alignment must therefore be set before that entry: the
 * flag is raised even when the shift is zero.
 */
#include "ui/loading/QvUIAutoAlign.h"

#include "engine/app/EngDirector.h"

bool QvUIAutoAlign::onAssignLayoutMember(eng::Object*, const std::string&, eng::Node*) { return false; }

void QvUIAutoAlign::onNodeLoaded(eng::Node*, eng::NodeLoader*) {}

void QvUIAutoAlign::onEnter() {
    eng::Layer::onEnter();
    updateUI();
}

void QvUIAutoAlign::onExit() {
    stopAllActions();
    eng::Layer::onExit();
}

void QvUIAutoAlign::updateUI() {
    if (_aligned) {
        return;
    }
    _aligned = true;
    const eng::Point shift = getShift(_alignType, eng::Director::get()->getWinSize());
    const eng::Point& position = getPosition();
    setPosition(eng::Point(position.x + shift.x, position.y + shift.y));
}

eng::Point QvUIAutoAlign::getShift(int alignType, const eng::Size& window) {
    const float sx = window.width / kDesignWidth;
    const float sy = window.height / kDesignHeight;
    // Which way each alignment moves along x on a wider screen and along y on a taller one.
    struct stSides {
        float x;
        float y;
    };
    // Rows follow the order of eAlignType, which is used as the index; the range check below must
    // come first.
    static const stSides kSides[] = {{-1, 1}, {0, 1}, {1, 1}, {-1, -1}, {0, -1}, {1, -1}};
    if (alignType < kLeftTop || alignType > kRightBottom || !(sx > 0.0f) || !(sy > 0.0f)) {
        return eng::Point(0.0f, 0.0f);
    }
    const stSides& sides = kSides[alignType];
    if (sx > sy) {
        // The bar is in window pixels, and dividing by the smaller scale gives design units. For
        // 1920 x 1080: (1920 - 1728) / 2 = 96, and 96 / 1.35 is about 71.1.
        const float bar = (window.width - 1.6f * window.height) * 0.5f;
        return eng::Point(sides.x * bar / sy, 0.0f);
    }
    if (sy > sx) {
        const float bar = (window.height - 0.625f * window.width) * 0.5f;
        return eng::Point(0.0f, sides.y * bar / sx);
    }
    return eng::Point(0.0f, 0.0f);
}

QvUIAutoAlign::eAlignType QvUIAutoAlign::alignTypeFromText(const std::string& text) {
    static const char* const kTexts[] = {"LT", "T", "RT", "LB", "B", "RB"};
    for (int i = kLeftTop; i <= kRightBottom; ++i) {
        if (text == kTexts[i]) {
            return static_cast<eAlignType>(i);
        }
    }
    return kNone;
}

void QvUIAutoAlignLoader::onHandlePropTypeString(eng::Node* node, eng::Node* parent, const std::string& name,
                                                 const std::string& value, eng::LayoutReader* reader) {
    auto* align = dynamic_cast<QvUIAutoAlign*>(node);
    const QvUIAutoAlign::eAlignType type = QvUIAutoAlign::alignTypeFromText(value);
    // An unknown text goes to the base loader, so an alignment set earlier stays.
    if (align == nullptr || name != "align" || type == QvUIAutoAlign::kNone) {
        QvNodeLoader<QvUIAutoAlign, eng::LayerLoader>::onHandlePropTypeString(node, parent, name, value, reader);
        return;
    }
    align->setAlignType(type);
}
