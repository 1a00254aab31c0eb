#pragma once
// What a polling thread needs of the recipe it keeps current: the live raw value and changed flag
// of parameter n, and its running-average buffer. The recipe layer sits above comm/, so it hands
// the threads an implementation of this (recipes/PollRecipeAdapter.h).
//
// Called from the polling thread while the GUI thread reads the same parameters: implementations
// must be safe for that (TVKValue keeps the live value and flag in atomics).
#include <cstdint>
#include <functional>
#include <memory>

class TVKValueBuff;

class IPollRecipe
{
public:
    virtual ~IPollRecipe() = default;
    // The recipe has a parameter n; every other call skips parameters it lacks.
    virtual bool HasPar(int n) const = 0;
    // Live raw value: stored as TVKValue::SetBinVal stores it (an equal value changes nothing; a
    // new one marks the parameter changed and feeds its average).
    virtual void SetBinVal(int n, uint16_t v) = 0;
    virtual uint16_t BinVal(int n) const = 0;
    virtual void SetChanged(int n, bool c) = 0;
    virtual bool IsChanged(int n) const = 0;
    // The parameter's running average, or null when averaging was never switched on.
    virtual TVKValueBuff *AvgVal(int n) const = 0;
};

// Where a thread created without an explicit recipe finds the active one. The recipe layer
// installs it at start-up (VKInstallPollRecipeProvider); without it threads bind no recipe.
using TPollRecipeProvider = std::function<std::shared_ptr<IPollRecipe>()>;
void VKSetPollRecipeProvider(TPollRecipeProvider provider);
std::shared_ptr<IPollRecipe> VKPollActiveRecipe();
