#pragma once

// Path finder on the character grid. Skeleton.
class QvAStar {
public:
    virtual ~QvAStar() = default;
};
