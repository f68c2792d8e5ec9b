/*
 * Turns signals into a flag for the program to poll; once set, it stays set.
 */
#include "tovk/batch/interrupt.h"

#include <csignal>

namespace tovk::interrupt {

namespace {

// A handler may write this type without tearing.
volatile std::sig_atomic_t interrupted = 0;

extern "C" void onInterrupt(int)
{
    interrupted = 1;
}

} // namespace

void install()
{
    std::signal(SIGINT, onInterrupt);
}

void installForTermination()
{
    install();
    std::signal(SIGTERM, onInterrupt);
}

bool raised()
{
    return interrupted != 0;
}

} // namespace tovk::interrupt
