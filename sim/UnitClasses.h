#pragma once
// Which unit class works a simulated model. One class per family gives the plain register model
// the family's behaviour; it alone installs the model's write hook (UnitModel keeps a single
// hook, so a second class would silently replace the first one's reactions).
//
// To give a family its unit: derive a class from SimFamilyUnit, and add a row to the table in
// UnitClasses.cpp (before the plain unit, which takes every model no row above it took).
#include "UnitModel.h"

#include <memory>
#include <string>
#include <vector>

class SimFamilyUnit
{
public:
    virtual ~SimFamilyUnit() = default;
    // Loads the model's registers and the family's reactions; false for a key it does not serve.
    virtual bool applyModel(const std::string &modelKey) = 0;
    // Starts what runs by itself (a clock); nothing by default.
    virtual void run() {}
    // The settings still have to be started at the scale table's defaults (by the program, which
    // reads the tables).
    virtual bool wantsScaleDefaults() const { return false; }
    // The baud the family's units are searched at when none is given (0: the program's default).
    virtual int defaultBaud() const { return 0; }
};

// A unit with no behaviour of its own: every block its polling thread reads answers, no hook.
class SimPlainUnit : public SimFamilyUnit
{
public:
    explicit SimPlainUnit(UnitModel &model) : m_model(model) {}
    bool applyModel(const std::string &modelKey) override;
    bool wantsScaleDefaults() const override { return true; }

private:
    UnitModel &m_model;
};

struct SimUnitClassRow {
    const char *className;
    bool (*serves)(const std::string &modelKey);
    std::unique_ptr<SimFamilyUnit> (*make)(UnitModel &model);
};

// The table, first match wins.
const std::vector<SimUnitClassRow> &SimUnitClasses();
// Name of the class that works the model ("" for an unknown key).
std::string SimUnitClassName(const std::string &modelKey);
// Makes the model's unit on model and applies the model; null for an unknown key.
std::unique_ptr<SimFamilyUnit> SimMakeUnit(UnitModel &model, const std::string &modelKey);
