#pragma once
class QLabel;
class QTextBrowser;

// Colours of a Simple page: the model's title in teal, the help panel on ivory. Set through the
// palette: a style sheet would put every widget it reaches (the panel's viewport and scroll bars
// too) under a style of its own, built and held per widget for every Simple page for good.
void VKSetSimpleTitleColour(QLabel *title);
void VKSetSimplePanelColour(QTextBrowser *panel);
