/*
 * Treats a loaded label's text as a lookup key, swaps in the string found and sets the letter
 * spacing.
 */
#include "QvStaticLabelBMFont.h"

#include "text/QvTableUtil.h"

void QvStaticLabelBMFont::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    setString(QvTableUtil::getString(getString()));
    setXAdvanceOffset(kLayoutXAdvance);
}
