#pragma once

// The Kubel of the recorder benchmarks: kubel-sim on a pseudo-terminal with
// --baud-pacing, so that it answers no sooner than a real Kubel at 9600 baud
// could, reached as COM1. Its analog inputs follow the sine curves.
//
// The simulator runs with a timer slack of 1 ns (inherited): with the
// default 50 µs its paced replies come out late by that much, which a real
// Kubel's would not, and which is none of the measured program's time.

#include "kubel_sim_client.h"

#include <benchmark/benchmark.h>
#include <sys/prctl.h>

#include <cstdlib>
#include <string>

namespace bench {

inline bool startPacedKubel(kubel::sim::SimProcess& sim, benchmark::State& state)
{
    ::prctl(PR_SET_TIMERSLACK, 1UL);
    if (!sim.start(std::string(KUBEL_BIN_DIR) + "/kubel-sim", {"--baud-pacing", "--sine"})) {
        state.SkipWithError("kubel-sim did not start");
        return false;
    }
    ::setenv("KUBEL_COM1", sim.devicePath().c_str(), 1);
    return true;
}

} // namespace bench
