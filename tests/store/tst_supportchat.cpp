#include <QTest>
class SupportChatTest : public QObject { Q_OBJECT };
QTEST_GUILESS_MAIN(SupportChatTest)
#include "tst_supportchat.moc"
