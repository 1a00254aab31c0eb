// The read and send dialogs open at one size and one place, call after call.
#include "TFormSimpleDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TLNGCsv.h"
#include "TLNGLang2System.h"
#include "VKFuncLang.h"
#include "test_transfer_support.h"

#include <QApplication>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

struct DialogCase {
    const char *name;
    std::function<QDialog *(QWidget *)> make;
};

class TransferDialogPlace : public ::testing::TestWithParam<DialogCase>
{
protected:
    void SetUp() override
    {
        QVector<TLNGRecord> rows;
        QString error;
        ASSERT_TRUE(lngcsv::ReadFile(rectest::sourceDir() + "/data/lng/MAIN.csv", &rows, &error));
        m_main.SetRows(rows);
        m_main.ChangeLang(2);
        LNG_SetMainTable(&m_main);
    }
    void TearDown() override { LNG_SetMainTable(nullptr); }
    TLNGLang2System m_main{QStringLiteral("MAIN")};
};

TEST_P(TransferDialogPlace, OpensAtOneSizeAndPlaceOnEveryCall)
{
    QWidget owner;
    owner.setGeometry(100, 80, 1000, 650);
    owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    std::unique_ptr<QDialog> d(GetParam().make(&owner));
    QVector<QRect> seen;
    for (int call = 0; call < 3; ++call) {
        QTimer::singleShot(0, d.get(), [&] {
            QApplication::processEvents();
            seen.append(d->frameGeometry());
            d->reject();
        });
        d->exec();
    }
    ASSERT_EQ(seen.size(), 3);
    EXPECT_EQ(seen[1], seen[0]);
    EXPECT_EQ(seen[2], seen[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Dialogs, TransferDialogPlace,
    ::testing::Values(DialogCase{"SimpleRead", [](QWidget *p) -> QDialog * { return new TFormSimpleUpLoad(p); }},
                      DialogCase{"SimpleSend", [](QWidget *p) -> QDialog * { return new TFormSimpleDownLoad(p); }},
                      DialogCase{"Read", [](QWidget *p) -> QDialog * { return new TFormSV3PHUpLoad(p); }},
                      DialogCase{"Send", [](QWidget *p) -> QDialog * { return new TFormSV3PHDownLoad(p); }}),
    [](const ::testing::TestParamInfo<DialogCase> &i) { return std::string(i.param.name); });

} // namespace
