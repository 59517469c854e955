#pragma once

// Helpers the clan pages, the user pop-up and the ranking pages share: list
// preparation and stacking, rank labels, clan emblems, system messages and
// the dialogs they open.

#include <string>

#include "EngControl.h"
#include "EngLabel.h"
#include "EngNode.h"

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
// Text of the string id with the first "{placeholder}" replaced.
std::string textWith(const std::string& sid, const std::string& placeholder, const std::string& value);
// "Guild_Chief", "Guild_SubChief" or "Guild_Member" in the grade's colour;
// false, and the label untouched, for another grade.
bool setGradeText(eng::LabelBMFont* label, int grade);
// The global row's "guild_member_max"; 0 without tables.
int memberMax();
// Opens the clan info dialog on the clan id.
void openClanInfo(int clanID);
// The given bitmap-font labels narrowed as layouts want.
void narrow(std::initializer_list<eng::LabelBMFont*> labels);

}  // namespace qvsocial
