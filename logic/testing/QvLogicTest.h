#pragma once

// Test support: the fixture of every logic test that touches the logic. The
// logic is a singleton; purging it in TearDown runs after a failed ASSERT too,
// so no test leaves it pointing at a table or a map that is gone.

#include <gtest/gtest.h>

#include "logic/combat/QvVelkLogic.h"

class QvLogicTest : public ::testing::Test {
protected:
    void TearDown() override { QvVelkLogic::purgeInstance(); }
    static QvVelkLogic& logic() { return *QvVelkLogic::getInstance(); }
};
