#pragma once

// Helpers the clan pages, the user pop-up and the ranking pages share: list
// preparation and stacking, rank labels, clan emblems, system messages and
// the dialogs they open.

#include <string>

#include "engine/media/EngTexture.h"
#include "engine/nodes/EngControl.h"
#include "engine/nodes/EngLabel.h"
#include "engine/nodes/EngLayer.h"
#include "engine/nodes/EngNode.h"
#include "ui/lists/QvControlInScrollView.h"

class QvButton;
class QvDialogContents;

namespace qvsocial {

// A fresh empty layer at the origin as container, offset (0, 0), vertical only.
void prepareList(eng::ScrollView* list, bool sizedToView = false);
// Stacks the container's children from the top without gaps (x 0, anchors
// ignored); the content is at least the view's size and shows its top. The
// content is as wide as the view, or as the widest child when wider and
// `widest` is set.
void stackFromTop(eng::ScrollView* list, bool widest = false);
// The contents' dialog, else the dialog of the contents holding it, renumbers
// its touch priorities.
void arrangeTouchPriority(eng::Node* contents);
// "Rank_Num" with "{num}" replaced; ranks 1 to 3 coloured, others keep the colour.
void setRankText(eng::LabelBMFont* label, int rank);
// Replaces the holder's children by a sprite of the emblem of the mark (a
// signed 8-bit id) at the scale; false, and the holder untouched, without an
// emblem row.
bool setEmblem(eng::Node* holder, int mark, float scale);
// The button calls the handler on the target; nothing without a button.
void setButtonCallback(QvButton* button, eng::Object* target, eng::SEL_CallFuncN handler);
// "onSystemMessage" with the string id.
void postSystemMessage(const std::string& sid);
// "onStringSystemMessage" with the ready text as a white notice.
void postNotice(const std::string& text);
// Asks the URL image cache for the picture, unless the URL is empty.
void requestPicture(const std::string& url, eng::Object* target, void (eng::Object::*callback)(eng::Texture2D*));
// A sprite of the texture centred in the holder, scaled to its size; nothing
// without either.
void fillPortrait(eng::Node* holder, eng::Texture2D* texture);
// The user pop-up on another player, visit only, or visit and the clan
// invitation for a chief or sub-chief of a clan.
void openFriendPopup(const std::string& name, int uid);
// Text of the string id with the first "{placeholder}" replaced.
std::string textWith(const std::string& sid, const std::string& placeholder, const std::string& value);
// "Guild_Chief", "Guild_SubChief" or "Guild_Member" in the grade's colour;
// false, and the label untouched, for another grade.
bool setGradeText(eng::LabelBMFont* label, int grade);
// The global row's "guild_member_max"; 0 without tables.
int memberMax();
// Opens the clan info dialog on the clan id.
void openClanInfo(int clanID);
// A label's text, a node's visibility, a control's enabling; nothing for a
// member the layout lacks.
template <class Label>
void setText(Label* label, const std::string& text) {
    if (label != nullptr) label->setString(text);
}
inline void show(eng::Node* node, bool shown) {
    if (node != nullptr) node->setVisible(shown);
}
inline void enable(QvControlInScrollView* control, bool enabled) {
    if (control != nullptr) control->setEnabled(enabled);
}
// The members of a row that shows a player: the in-game nickname, the
// platform name, the level and the portrait holder (each retained).
struct stPlayerLabels {
    eng::LabelTTF* textNick = nullptr;
    eng::LabelTTF* textQuillNick = nullptr;
    eng::LabelBMFont* textLevel = nullptr;
    eng::Layer* imgQuillPortrait = nullptr;

    stPlayerLabels() = default;
    stPlayerLabels(const stPlayerLabels&) = delete;
    stPlayerLabels& operator=(const stPlayerLabels&) = delete;
    ~stPlayerLabels();
    // Binds the layout member of that name; false for another name.
    bool bind(const std::string& name, eng::Node* node);
};

// The given bitmap-font labels narrowed as layouts want.
void narrow(std::initializer_list<eng::LabelBMFont*> labels);

}  // namespace qvsocial
