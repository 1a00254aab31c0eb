#pragma once
// The one identity check of a unit: does the unit at the instrument's address belong to a model?
// Every place that talks to a unit as a given model asks this same question (TEST pages, recipe
// download and upload, the fast settings, the VK send and read), so a unit that one of them
// refuses is refused by all. Per family it reads what the family's TEST page reads:
//   TALIX C, TALIX C 2PH/3PH, TaleX, TaleX 3PH: registers 101, 36 and 121; model code 121 (all bits)
//     and unit type 36 from the model's type list;
//   TALIX S: the same reads; model code 121 exactly 0009;
//   TaleX 1x3: the same reads; model code 121 only;
//   TALIX M, M 3PH, CL: registers 36 and 121; model code and unit type;
//   TALIX HP: register 41 (low byte); TALIX PC/PN: register 1000 (all bits);
//   SOLVARA, VK58E, VK47 (VK58M), VK64: register 121 (low byte).
// A read that got no answer fails the check. The "no model check" option skips it, except for the
// VK47 and VK64, whose pages always check.
#include <QString>
#include <cstdint>
#include <vector>

class TVKStrumMBus;

struct TVKUnitIdentity {
    bool readsOk = false;   // every identity register answered
    bool passed = false;
    uint16_t modelCode = 0;
    uint16_t unitType = 0;
    bool hasType = false;   // the family checks a unit type (register 36)
    // The box for a unit that failed: the unit found and the model asked for. For a unit that did
    // not answer: the "unit not found" text.
    QString message;
};

// Whether a unit reporting code (model-code register) and type (register 36, where the family has
// one) is a unit of modelKey, as the check decides from the words alone.
bool VKIdentityMatches(const QString &modelKey, uint16_t code, uint16_t type);
// Display names of the models whose units report code and type ("/"-joined); empty when no model
// does.
QString VKIdentityUnitName(uint16_t code, uint16_t type, bool hasType, const QString &familyOf);
// What every box that refuses a unit says of the unit it found, by model name: "Unit found:
// <B>TALIX C 1PH</B>" for a unit reporting code and type (register 36, read where modelKey's
// family reads it) on the registers modelKey's check reads, the text of a unit of no known model
// where no model reports those words. HTML.
QString VKUnitFoundText(const QString &modelKey, uint16_t code, uint16_t type);
// A refusal's message with the unit found named on a line of its own after it.
QString VKNameUnitFound(const QString &message, const QString &modelKey, uint16_t code, uint16_t type);
// The unit types (register 36) a unit of modelKey may report; empty for the models that check none.
std::vector<uint16_t> VKAcceptedUnitTypes(const QString &modelKey);
// Whether the "no model check" option may skip the check for this model.
bool VKIdentitySkippable(const QString &modelKey);

// Reads the identity registers of the unit behind strum and checks them for modelKey;
// modelDisplay names the model in the message. skip: the option that switches the check off
// (ignored for the models that always check).
TVKUnitIdentity VKCheckUnitIdentity(TVKStrumMBus &strum, const QString &modelKey, const QString &modelDisplay,
                                    bool skip);
// The check on words already read (the VK searches read the model code themselves).
TVKUnitIdentity VKUnitIdentityFromWords(const QString &modelKey, const QString &modelDisplay, uint16_t code,
                                        uint16_t type, bool skip);
