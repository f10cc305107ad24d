/*
 * Stores a timer's action and, on closing, clears its running state and releases the action's
 * captures.
 */
#include "game/core/zuvTimer.hpp"

zuvTimer::zuvTimer(double interval, bool autoReset, OnceAction once, RepeatAction repeat)
    : mInterval(interval), mAutoReset(autoReset), mOnce(std::move(once)), mRepeat(std::move(repeat)) {}

void zuvTimer::Close() {
    mClosed = true;
    mEnabled = false;
    mOnce = nullptr;
    mRepeat = nullptr;
}
