#pragma once
// What a screen keeps for the whole run while the screen itself is built
// anew at every visit of its tab (the two-city screen's currencies, the
// graph's choices, the prevailing-wage session). One object of each kind
// lives at a time: the program's units own it from start to end (a test
// makes a fresh one of its own), and the code reaches it through the
// accessor its header declares, which raises while there is none.
//
//   TRunState<TGraphState> graph;      // the owner
//   GraphState().GraphKind = gkSalary; // everyone else

#include <stdexcept>

template <typename T>
class TRunState {
public:
    TRunState()
    {
        if (current_)
            throw std::logic_error("a run's state is made once at a time");
        current_ = &state_;
    }
    ~TRunState() { current_ = nullptr; }
    TRunState(const TRunState&) = delete;
    TRunState& operator=(const TRunState&) = delete;

    T& operator*() { return state_; }
    T* operator->() { return &state_; }

    // The living one.
    static T& Current()
    {
        if (!current_)
            throw std::logic_error("the run's state is used before it is made or after it is freed");
        return *current_;
    }

private:
    T state_;
    static inline T* current_ = nullptr;
};
