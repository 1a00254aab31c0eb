#pragma once
class QLabel;
class QListWidget;
class QTextBrowser;

// Colours of a Simple page: the model's title in teal, the help panel on ivory. Set through the
// palette: a style sheet would put every widget it reaches (the panel's viewport and scroll bars
// too) under a style of its own, built and held per widget for every Simple page for good.
void VKSetSimpleTitleColour(QLabel *title);
void VKSetSimplePanelColour(QTextBrowser *panel);
// The menu list's rows are a little taller than a line of text: a capital's umlaut or an i's dot
// reaches above the font's ascent and a row of exactly the font's height clips it.
void VKSetSimpleMenuLook(QListWidget *menu);
