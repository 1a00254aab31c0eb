// A read that fails changes nothing. Every way the program offers to read a recipe, from a file or
// from the unit, is found from the program itself: each visible item of the model's Simple page
// and each short-cut of the main window is tried once with the read entry points recording, and
// the ones that reach a recipe open or a unit read are the table's rows. Each row is then run as
// the user runs it (a click on the item, the key sequence) and made to fail: a cut recipe file for
// an open, a unit that stops answering midway for an upload. The recipe, its changed mark, the
// page's menu and the main window's commands must be exactly as before, on every model of the
// registry, with nothing on the page and with a loaded recipe the user has edited.
#include "IniFile.h"
#include "LiveRig.h"
#include "SimUnit.h"
#include "TFormMain.h"
#include "TFormSV3PHUpDownLoad.h"
#include "TFormSimpleUpLoad.h"
#include "TVKConfigurator.h"
#include "TVKRecipeFile.h"
#include "TVKRecipes.h"
#include "TVKSerPortMBus.h"
#include "TVKSimpleFrame.h"
#include "UnitClasses.h"
#include "VKFileDialog.h"
#include "VKFuncLang.h"
#include "VKIni.h"
#include "VKMainCommands.h"
#include "VKNavigator.h"
#include "VKNavigatorWidget.h"
#include "VKPageDock.h"
#include "VKRecipeClass.h"
#include "VKSimplePageHost.h"
#include "VKSimpleTransfer.h"
#include "VKToolOpeners.h"
#include "test_startup_folder.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

struct FailedReadCase {
    std::string model;
    bool loaded;   // a recipe on the page, edited since it was opened; else the page is empty
};

std::vector<FailedReadCase> allCases()
{
    std::vector<FailedReadCase> out;
    for (const TVKModelInfo &m : TVKConfigurator::Models())
        if (m.Index >= 0)
            for (bool loaded : {false, true})
                out.push_back({m.Key, loaded});
    return out;
}

std::string caseName(const ::testing::TestParamInfo<FailedReadCase> &i)
{
    return i.param.model + (i.param.loaded ? "_LoadedAndEdited" : "_EmptyPage");
}

// What a failed read must leave as it was.
struct Seen {
    std::vector<uint16_t> values;
    std::vector<bool> shows;
    QString name, notes, fileName;
    bool uploaded = false, change = false, unsaved = false;
    int menuType = 0;
    QStringList menu;      // the page's menu as shown: caption, hidden, picture
    QStringList commands;  // the main window's commands: enabled or not
    QString nameShown, noteShown;

    bool operator==(const Seen &) const = default;
};

std::vector<const TVKValue *> namedValues(const TVKRecipes &rec)
{
    if (const auto *r = dynamic_cast<const TVKRecipesVK47 *>(&rec))
        return {r->LoadType.get(), r->Phases.get(),   r->ControllType.get(), r->FiringType.get(), r->FiringOpt.get(),
                r->NumBurst.get(), r->SoftStart.get(), r->DelayTrig.get(),    r->PowerScal.get(),  r->SsrOn.get(),
                r->CycleTime.get(), r->HBSet.get(),    r->HBSens.get(),       r->HBDelay.get()};
    if (const auto *r = dynamic_cast<const TVKRecipesVK64 *>(&rec))
        return {r->LoadType.get(), r->Phases.get(),     r->ControllType.get(), r->SoftStart.get(), r->SetCurrent.get(),
                r->SetVoltage.get(), r->SetPower.get(), r->HBSens.get(),       r->HBDelay.get(),   r->Itegral.get(),
                r->Prop.get(),      r->FeedBack.get()};
    return {};
}

void PrintTo(const Seen &s, std::ostream *os)
{
    *os << "name " << s.name.toStdString() << ", changed " << s.change << ", unsaved " << s.unsaved << ", menu type "
        << s.menuType << ", menu [" << s.menu.join(QStringLiteral("; ")).toStdString() << "], commands ["
        << s.commands.join(QStringLiteral(" ")).toStdString() << "]";
}

// A path to a read: a page item (its row in the page's menu) or a main window command.
struct ReadPath {
    QString what;              // for the messages
    int row = -1;              // page menu row, or -1
    QAction *action = nullptr; // main window command, or null
    bool fromFile = false;     // an open; else a read from the unit
};

class FailedReads : public StartupFolderTest, public ::testing::WithParamInterface<FailedReadCase>
{
protected:
    void SetUp() override
    {
        StartupFolderTest::SetUp();
        copyShippedSettings();
        // The units of the older family answer at their own rate, found by the automatic search.
        IniFile(dir.filePath("NUXAPP.ini")).writeInteger("Dev1", "AutoBaud", 1);
        VKStartOptions o;
        o.applicationPath = dir.path();
        o.lockFile = dir.filePath("ampora.lock");
        main = VKStartApplication(o);
        ASSERT_NE(main, nullptr);
        main->setGeometry(10, 10, 1400, 900);
        main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
        TVKMsg::setResponder([this](const VKMsgShown &m) {
            shown << m;
            // "Save the changes?" No: the read goes on over the edit; no other question is agreed to.
            return m.kind == VKbtOk ? VKResOk : VKResNo;
        });
        VKSetFileResponder([this](const VKFileRequest &r) {
            if (r.mode == VKFileRequest::Open)
                ++openAsked;
            return VKFileAnswer{r.mode == VKFileRequest::Open ? pick : QString(), r.filter};
        });
        VKSimpleTransfer().SetDelay([](int, bool) {});

        key = QString::fromStdString(GetParam().model);
        pages = VKModelPagesByKey(key);
        ASSERT_NE(pages, nullptr);
        main->Navigator->SelectItem(QString::fromLatin1(pages->Item));
        main->Navigator->SelectTab(pages->Index, TVKTab::Simple);
        QApplication::processEvents();
        rec = VKConfigurator->RecipeByKey(key);
        ASSERT_NE(rec, nullptr);
        frame = dynamic_cast<TVKSimpleFrame *>(main->Navigator->Dock().Page(pages->Index, TVKPageKind::Simple));
        ASSERT_NE(frame, nullptr);

        sim = std::make_unique<SimUnit>(GetParam().model);
        unit = SimMakeUnit(sim->model, GetParam().model);
        ASSERT_NE(unit, nullptr);
        PortaSeriale->SetMasterFactory(sim->loopbackFactory());
        PortaSeriale->VKComSetting.Ser_Baudrate = sim->model.baud;
        PortaSeriale->VKComSetting.Ser_TimeOut = 200;

        // A recipe file of the model, whole, and the same file cut inside its last line.
        good = dir.filePath("good.rec");
        ASSERT_TRUE(VKRecipeSave(*rec, good));
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray text = f.readAll();
        text.chop(4);
        QFile c(dir.filePath("cut.rec"));
        ASSERT_TRUE(c.open(QIODevice::WriteOnly));
        c.write(text);
        cut = c.fileName();
    }
    void TearDown() override
    {
        if (sim)
            sim->trace().setListener(nullptr);
        VKSimpleTransfer().SetDelay(nullptr);
        VKSetFileResponder({});
        if (PortaSeriale) {
            PortaSeriale->SetMasterFactory(nullptr);
            PortaSeriale->Disconnect();
        }
        StartupFolderTest::TearDown();
    }

    Seen seen() const
    {
        Seen s;
        for (const auto &p : rec->Params) {
            s.values.push_back(p ? p->RecBinVal : 0);
            s.shows.push_back(p && p->Show);
        }
        for (const TVKValue *p : namedValues(*rec))
            s.values.push_back(p ? p->RecBinVal : 0);
        s.name = rec->Name;
        s.notes = rec->Notes;
        s.fileName = rec->FileName;
        s.uploaded = rec->Uploaded;
        s.change = rec->Change;
        s.unsaved = rec->HasUnsavedEdits();
        s.menuType = rec->MenuType;
        for (int i = 0; i < frame->PLMenu->count(); ++i) {
            const QListWidgetItem *it = frame->PLMenu->item(i);
            s.menu << it->text() + (it->isHidden() ? QStringLiteral(" hidden") : QStringLiteral(" shown")) +
                          QStringLiteral(" picture ") + it->data(Qt::UserRole + 2).toString();
        }
        for (QAction *a : main->findChildren<QAction *>())
            if (!a->objectName().isEmpty())
                s.commands << a->objectName() + (a->isEnabled() ? QStringLiteral("=on") : QStringLiteral("=off"));
        s.nameShown = frame->VKName->text();
        s.noteShown = frame->VKNote->toPlainText();
        return s;
    }

    void clickRow(int row)
    {
        QListWidgetItem *it = frame->PLMenu->item(row);
        frame->PLMenu->scrollToItem(it);
        QTest::mouseClick(frame->PLMenu->viewport(), Qt::LeftButton, {}, frame->PLMenu->visualItemRect(it).center());
        // Pages whose commands react to the selection run them once the click is over.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    void press(QAction *a)
    {
        main->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(main));
        QTest::keySequence(main, a->shortcut());
    }

    // The page's state under test: empty, or a recipe opened and then edited in the note box.
    void putPageInState()
    {
        if (!GetParam().loaded) {
            frame->VKInitEmpityTree();
            return;
        }
        pick = good;
        VKSimplePageHost().actOpen(*rec);
        ASSERT_EQ(rec->MenuType, 2);
        ASSERT_FALSE(rec->Change);
        // The user has looked at part of it, which the page marks.
        if (viewRow >= 0)
            clickRow(viewRow);
        if (frame->VKNote->isReadOnly()) {
            // Notes edited in the notes editor, which a click on the box opens; the test is its user.
            const TVKSimplePageHost real = VKSimplePageHost();
            TVKSimplePageHost editor = real;
            editor.editNotes = [](QString &text) {
                text += QStringLiteral(" edited");
                return true;
            };
            VKSetSimplePageHost(editor);
            QTest::mouseClick(frame->VKNote->viewport(), Qt::LeftButton);
            VKSetSimplePageHost(real);
        } else {
            frame->VKNote->setFocus();
            QTest::keyClicks(frame->VKNote, QStringLiteral("edited"));
        }
        ASSERT_TRUE(rec->Change);
    }

    // Every way to a read the page and the main window offer, each tried once while the read entry
    // points only record that they were reached.
    std::vector<ReadPath> findReadPaths()
    {
        const TVKSimplePageHost real = VKSimplePageHost();
        bool open = false, read = false;
        TVKSimplePageHost probe;
        probe.actOpen = [&](TVKRecipes &) { return open = true, false; };
        probe.actClose = probe.actSave = probe.actSaveAs = [](TVKRecipes &) {};
        probe.enableClose = [](bool) {};
        probe.setAllOffline = [] {};
        probe.findComponent = [](const QString &) { return nullptr; };
        probe.showWizard = [](QObject *) {};
        probe.setTabVisible = [](const QString &, bool) {};
        probe.runUploadDialog = probe.runSimpleUploadDialog = [&] { return read = true, false; };
        probe.runDownloadDialog = probe.runSimpleDownloadDialog = [] {};
        probe.printReport = [](bool) {};
        probe.editNotes = [](QString &) { return false; };
        probe.listForm = [](TVKRecipesSV3PH &) { return nullptr; };
        probe.listReadLabel = [](QWidget *, int) {};
        probe.listHideNotUse = [](QWidget *, int, int) {};
        probe.listClose = [](QWidget *) {};
        VKSetSimplePageHost(probe);
        for (TVKTool t : {TVKTool::Scope, TVKTool::Tune, TVKTool::STune, TVKTool::FastSet, TVKTool::Gatrel,
                          TVKTool::DataLog, TVKTool::WaveViewer})
            VKSetToolOpener(t, [] {});
        // A read the main window starts by itself, without a dialog.
        const auto conn = QObject::connect(&VKSimpleTransfer(), &TVKSimpleTransfer::runningChanged, [&](bool running) {
            const TVKSimpleTransfer::Op op = VKSimpleTransfer().Operation();
            if (running && (op == TVKSimpleTransfer::Op::Read47 || op == TVKSimpleTransfer::Op::Read64))
                read = true;
        });
        const int asked = openAsked;

        std::vector<ReadPath> out;
        const auto tried = [&](ReadPath p) {
            if (open || read) {
                p.fromFile = open;
                out.push_back(p);
            }
            open = read = false;
        };
        // Every item a user can click, with a recipe on the page (the fullest menu).
        frame->VKInitTree();
        rec->VKChange(false);
        for (int row = 0; row < frame->PLMenu->count(); ++row) {
            QListWidgetItem *it = frame->PLMenu->item(row);
            if (it->isHidden() || !(it->flags() & Qt::ItemIsEnabled) || it->text().isEmpty())
                continue;
            const QVariant picture = it->data(Qt::UserRole + 2);
            clickRow(row);
            // An item that marks itself as looked at (a group, a topic) is where a user looks.
            if (viewRow < 0 && !open && !read && it->data(Qt::UserRole + 2) != picture)
                viewRow = row;
            tried({QStringLiteral("page item \"%1\"").arg(it->text()), row, nullptr, false});
            frame->VKInitTree();
            rec->VKChange(false);
        }
        for (QAction *a : main->actions()) {
            if (a->shortcut().isEmpty() || !a->isEnabled())
                continue;
            press(a);
            tried({QStringLiteral("command %1 (%2)").arg(a->objectName(), a->shortcut().toString()), -1, a, false});
        }
        QObject::disconnect(conn);
        VKSetSimplePageHost(real);
        EXPECT_EQ(openAsked, asked) << "a recipe file was asked for past the read entry points";
        return out;
    }

    // Registers a read from the unit moves, in order, as the program reads them.
    std::vector<int> unitReadOrder() const
    {
        if (VKRecipeClassOf(rec) == VKRecipeClass::VK47)
            return TVKSimpleTransfer::ReadRegisters47();
        if (VKRecipeClassOf(rec) == VKRecipeClass::VK64)
            return TVKSimpleTransfer::ReadRegisters64();
        std::vector<int> regs;
        for (int i = 0; i <= rec->MaxNumPar; ++i)
            if (const TVKValue *p = rec->Par(i); p && p->Enabled && i != 36 && i != 101 && i != 121)
                regs.push_back(i);
        return regs;
    }

    TFormMain *main = nullptr;
    const TVKModelPages *pages = nullptr;
    QString key;
    TVKRecipes *rec = nullptr;
    TVKSimpleFrame *frame = nullptr;
    std::unique_ptr<SimUnit> sim;
    std::unique_ptr<SimFamilyUnit> unit;
    QList<VKMsgShown> shown;
    QString pick, good, cut;
    int openAsked = 0;
    int viewRow = -1;   // a page item that marks itself as looked at, -1 when there is none
};

// Answers the read dialogs as a user does: the address as shown, the VK58M's load wiring, READ;
// a dialog still open after its read is cancelled.
class ReadDialogs : public QObject
{
public:
    ReadDialogs()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &ReadDialogs::look);
        m_timer.start();
    }
    QStringList unexpected;

private:
    void look()
    {
        // A read runs inside the click that started it: nothing is pressed until it has ended.
        if (m_busy)
            return;
        QWidget *w = QApplication::activeModalWidget();
        if (!w)
            return;
        m_busy = true;
        act(w);
        m_busy = false;
    }
    void act(QWidget *w)
    {
        if (auto *d = qobject_cast<TFormSV3PHUpLoad *>(w)) {
            if (m_pressed.contains(d)) {
                QTest::mouseClick(d->GBCancel, Qt::LeftButton);
                return;
            }
            m_pressed.insert(d);
            QTest::mouseClick(d->btnSendRec, Qt::LeftButton);
        } else if (auto *d = qobject_cast<TFormSimpleUpLoad *>(w)) {
            if (m_pressed.contains(d)) {
                QTest::mouseClick(d->GBCancel, Qt::LeftButton);
                return;
            }
            if (!d->btnSendRec->isEnabled() && d->CBConnection->isVisible()) {
                d->CBConnection->setFocus();
                QTest::keyClick(d->CBConnection, Qt::Key_End);   // the last wiring, three phases
                return;
            }
            m_pressed.insert(d);
            QTest::mouseClick(d->btnSendRec, Qt::LeftButton);
        } else if (w->metaObject()->className() != QByteArray("TFormDownUpload")) {
            unexpected << QString::fromLatin1(w->metaObject()->className());
            w->close();
        }
    }
    QTimer m_timer;
    bool m_busy = false;
    QSet<QWidget *> m_pressed;   // dialogs whose READ this run has pressed
};

TEST_P(FailedReads, LeaveTheRecipeItsMarkAndTheMenusAsTheyWere)
{
    const std::vector<ReadPath> paths = findReadPaths();
    // Every model offers an open and a read from the unit, on its page at least.
    bool pageOpen = false, pageRead = false;
    for (const ReadPath &p : paths) {
        pageOpen = pageOpen || (p.row >= 0 && p.fromFile);
        pageRead = pageRead || (p.row >= 0 && !p.fromFile);
    }
    EXPECT_TRUE(pageOpen && pageRead) << paths.size() << " read paths found";
    EXPECT_GE(viewRow, 0) << "no page item marks itself as looked at";

    for (const ReadPath &path : paths) {
        SCOPED_TRACE(path.what.toStdString());
        rec->VKLoadDefault();
        putPageInState();
        if (path.row >= 0 && frame->PLMenu->item(path.row)->isHidden())
            continue;   // not offered in this state
        const Seen before = seen();
        shown.clear();
        bool cutSeen = false;
        int missed = -1;
        const std::vector<int> order = unitReadOrder();
        ASSERT_GT(order.size(), 5u);
        const int previous = order[4], cutAt = order[5];
        if (path.fromFile) {
            pick = cut;
        } else {
            // The unit misses the request after the one that reads `previous`, and answers again.
            sim->trace().setListener([&](const SimRequest &r) {
                if (!r.answered && missed < 0) {
                    missed = r.address;
                    sim->model.silent = false;
                } else if (missed < 0 && r.function == 3 && r.address == previous) {
                    sim->model.silent = true;
                }
            });
        }
        {
            ReadDialogs dialogs;
            if (path.row >= 0)
                clickRow(path.row);
            else
                press(path.action);
            EXPECT_TRUE(dialogs.unexpected.isEmpty()) << dialogs.unexpected.join(", ").toStdString();
        }
        sim->trace().setListener(nullptr);
        sim->model.silent = false;

        // The fault was met where it was put, and told.
        QString told;
        for (const VKMsgShown &m : shown)
            if (m.colour == VKclAlarm)
                told = m.text;
        if (path.fromFile) {
            cutSeen = told.contains(cut.toHtmlEscaped());
            EXPECT_TRUE(cutSeen) << told.toStdString();
        } else {
            QString all;
            for (const VKMsgShown &m : shown)
                all += m.text + QStringLiteral(" | ");
            EXPECT_EQ(missed, cutAt) << all.toStdString();
            EXPECT_EQ(told.toStdString(), LNG_GetString(QStringLiteral("MSG"), QStringLiteral("REC_Read_Stopped"))
                                              .arg(PortaSeriale->VKStrum(PortaSeriale->ActiveStrumIndex)->ID.load())
                                              .arg(cutAt)
                                              .toStdString());
        }
        const Seen after = seen();
        EXPECT_EQ(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModel, FailedReads, ::testing::ValuesIn(allCases()), caseName);

} // namespace
