#pragma once
// Live registers for the program's polling threads: fills every register a model's polling thread
// reads with a recognisable word (0x1000 + data address), keeps the model-code and probe
// registers, and adds what the pages and windows look at: the unit type, the C family's
// "Data Log" bit, capture selector, capture re-arm bit and Profinet station name, and the TALIX
// HP's coils. Apply after UnitModel::applyPreset; false for an unknown key.
#include "UnitModel.h"

#include <cstdint>
#include <string>
#include <vector>

bool SimApplyPollingPreset(UnitModel &model, const std::string &modelKey);
// The word the polling preset leaves at a data address it fills.
inline uint16_t SimPollingWord(int address) { return static_cast<uint16_t>(0x1000 + address); }
// The Profinet station name the C family units report (data addresses 300-419, two characters
// per word, high byte first).
std::string SimProfinetName(const std::string &modelKey);
// The station name's block as the unit holds it: SimProfinetNameWordCount words from data address
// SimProfinetNameAddress (library reference 301), zero-filled after the name.
inline constexpr int SimProfinetNameAddress = 300;
inline constexpr int SimProfinetNameWordCount = 120;
std::vector<uint16_t> SimProfinetNameWords(const std::string &modelKey);
