#pragma once
// What a revive shows on the owner's match display of a local host: the party's extra lives.
// The match display implements it beside its other services.

class ExtraLifeDisplay {
public:
    virtual ~ExtraLifeDisplay() = default;
    virtual void UpdateExtraLife(int extraLives) = 0;
};
