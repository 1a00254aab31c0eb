#pragma once
// Trend scope window. For now only what start-up relies on: created hidden, its four channel boxes
// on items 0 to 3, three waves shown and the cross-hair reset.
#include <QDialog>
#include <array>

class QComboBox;
class QPushButton;

class TFormVKScope : public QDialog
{
    Q_OBJECT
public:
    explicit TFormVKScope(QWidget *parent = nullptr);

    std::array<QComboBox *, 4> CBChannel{};
    QPushButton *BtnLog = nullptr;   // "Data Log": enabled by the TALIX C polling thread
    int WavesShown = 0;
    bool CrossHairOn = true;
    int CrossHairX = -1;

private:
    void FormCreate();
};

extern TFormVKScope *FormVKScope;
