#pragma once
// What the VK47 topic pages show and what a user's choice on them does to the recipe, without
// widgets: the stored option, which options may be chosen, the interlocks of a choice and the help
// section of each picture and option.
//
// Showing a page reads the recipe only; Choose is the user's click and the one place that stores.
#include <QString>
#include <array>

class TVKRecipesVK47;
class TVKValue;

struct TVKTopicView
{
    int checked = 0;                     // option code stored in the recipe (0: none matches)
    std::array<bool, 6> enabled{};       // per option code 1..5 (index 0 unused)
};

namespace VK47Topics {

enum Page { Load = 1, Phases = 2, CommandType = 3 };

// Options of a page (codes 1..n).
int OptionCount(int page);
// The recipe field a page's options choose.
TVKValue *Field(int page, TVKRecipesVK47 &rec);
TVKTopicView View(int page, const TVKRecipesVK47 &rec);
// The user chose option code on the page: the recipe is marked changed, the code stored raw and the
// page's interlocks applied. A code the page does not offer changes nothing.
void Choose(int page, TVKRecipesVK47 &rec, int code);
// Section of the Simple help file for help number n of the page ("" when it has none).
QString HelpSection(int page, int n);

} // namespace VK47Topics
