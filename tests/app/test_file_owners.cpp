// Every file the program reads or writes goes through one of two owners: the whole-file reader,
// which looks at the size before a byte is read, and the safe save, which never replaces a file
// its user made read-only. Found from the program's sources: a line that opens, maps, renames or
// decodes a file by itself, anywhere else, is a reader or writer that escapes its rules, unless it
// is one of the few lines below that touch no file's content (a device, a lock).
#include "test_source_scan.h"

#include <gtest/gtest.h>

TEST(FileOwners, NoSourceOpensAFileButTheOwners)
{
    // The file layer of the toolkit, of C++ and of the system, as a line of code reaches it.
    const QRegularExpression fileLayer(
        QStringLiteral(R"(\bQFile\s+\w+\s*[({;])"                        // a file object
                       R"(|\bQFile\s*\()"                                 // a file made in passing
                       R"(|\bnew\s+QFile\b|make_(unique|shared)<\s*QFile\s*>)"
                       R"(|\bQ(Save|Temporary)File\b)"
                       R"(|\bstd::\w*fstream\b|\b(fopen|freopen|creat|mmap)\s*\()"
                       R"(|(?<![\w.>])::open\s*\()"                       // the system's own open
                       R"(|\bQImage(Reader|Writer)\s+\w+\s*\(\s*(?!&))"   // a picture by its name
                       R"(|\bQ(Pixmap|Image)\s+\w+\s*\((?![\d\s,]*\))(?![^)]*[&<]))"   // a picture loaded when made (not a declaration)
                       R"(|(\.|->)load\s*\((?!\s*\)|\s*std::memory_order))"   // a picture or catalogue loaded
                       R"(|\bsetSource\s*\(\s*QUrl)"                      // a page the browser reads
                       R"(|\bQFile::(copy|rename|link|resize)\b|(?<![\w.>])::rename\s*\(|\.rename\s*\()"));
    ASSERT_TRUE(fileLayer.isValid()) << fileLayer.errorString().toStdString();
    const QList<SourceExemption> exemptions = {
        {"platform/ini/WholeFileReader.cpp", "", "the owner of reading"},
        {"platform/ini/SafeSaveFile.cpp", "", "the owner of writing"},
        {"platform/mbus/SerialPortLock.cpp", "::open(QFile::encodeName(device)", "the serial device: a port, not a file"},
        {"app/VKStartup.cpp", "m_fd = ::open(", "the single-instance lock: locked, never read or written"},
        {"monitor/VKLogFile.cpp", "MAP_ANONYMOUS", "memory of the program's own, no file"},
        {"core/VKToolkitTranslation.cpp", "t->load(", "the toolkit's own catalogues, which the toolkit maps from its installation"},
    };
    const QList<SourceHit> hits = ScanSources(fileLayer);
    // The scan sees what it must: the owners themselves are found by it.
    const QSet<QString> files = FilesOf(hits);
    ASSERT_TRUE(files.contains("platform/ini/WholeFileReader.cpp") && files.contains("platform/ini/SafeSaveFile.cpp"))
        << "the scan found neither owner: " << SourceRoot().toStdString();
    const QStringList escaped = Unexempted(hits, exemptions);
    EXPECT_TRUE(escaped.isEmpty()) << "files read or written outside their owner:\n"
                                   << escaped.join('\n').toStdString();
    // An exemption that covers no line any more is dropped, so that it cannot hide a later one.
    for (const SourceExemption &e : exemptions) {
        bool used = false;
        for (const SourceHit &h : hits)
            used = used || (h.file == QLatin1String(e.file) && h.text.contains(QLatin1String(e.fragment)));
        EXPECT_TRUE(used) << e.file << ": \"" << e.fragment << "\" (" << e.why << ") matches no line";
    }
}
