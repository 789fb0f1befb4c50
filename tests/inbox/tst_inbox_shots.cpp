#include "InboxFixture.h"
#include "InboxView.h"

#include <QDir>
#include <QTest>

using namespace std::chrono_literals;

// The inbox of the sample account at the main window's size. With VELTO_SCREENSHOTS naming a
// folder, each look is also saved there as a PNG.
class InboxShotsTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { InboxFixture::initTestCase("tst_inbox_shots"); }

    void sampleInbox()
    {
        QSettings().clear();
        FakeDesktop desktop;
        auto source = std::make_shared<DemoSource>();
        OrvaneStore store(source, true);
        (void)store.refresh(false);
        InboxFixture::advance(desktop.clock, 1s);
        QVERIFY(store.loaded());
        InboxView view(store);
        view.resize(1180, 880);
        view.show();
        store.open(store.inbox().constFirst().id);
        InboxFixture::advance(desktop.clock, 1s);
        save(view, "inbox-open");
    }

private:
    void save(QWidget &widget, const char *name)
    {
        const QString folder = qEnvironmentVariable("VELTO_SCREENSHOTS");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        widget.grab().save(folder + u'/' + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
};

QTEST_MAIN(InboxShotsTest)
#include "tst_inbox_shots.moc"
