#pragma once
// A check that runs at once on the first update and then every `period` seconds of stepped time.

template <class Check>
void RunPoll(bool& started, float& sinceCheck, float deltaSeconds, float period, Check check) {
    if (!started) {
        started = true;
        sinceCheck = 0.f;
        check(true);
        return;
    }
    sinceCheck += deltaSeconds;
    while (sinceCheck >= period) {
        sinceCheck -= period;
        check(false);
    }
}
