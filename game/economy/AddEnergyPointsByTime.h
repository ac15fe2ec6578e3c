#pragma once
// Energy that refills: every 0.1 s, on the trusted clock, the whole periods passed since the
// player's energy timer become energy points, up to the maximum; the bar shows the running period.
// The record is saved (and the header refreshed) only when points were added.

class AddEnergyPointsByTime {
public:
    static constexpr float kCheckSeconds = 0.1f;

    float EnergyCooldown = 6.001f;  // minutes a point; its whole part counts the periods
    float MaxEnergy = 15.001f;      // its whole part is the maximum
    int Seconds = 0;                // whole seconds since the energy timer at the last check

    // Runs the first check at once, then one every 0.1 s of stepped time.
    void Update(float deltaSeconds);
    void CalculatePlusNew();
    // The fraction of the running period: elapsed minutes over EnergyCooldown, within 0..1.
    float FillBar() const;

    bool BarShown() const { return barShown_; }

private:
    bool barShown_ = false;
    bool started_ = false;
    float sinceCheck_ = 0.f;
};
