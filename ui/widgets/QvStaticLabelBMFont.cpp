/*
 * Looks up the label's own text as an id and shows the result.
 */
#include "ui/widgets/QvStaticLabelBMFont.h"

#include "core/text/QvTableUtil.h"

void QvStaticLabelBMFont::onNodeLoaded(eng::Node*, eng::NodeLoader*) {
    setString(QvTableUtil::getString(getString()));
    setXAdvanceOffset(kLayoutXAdvance);
}
