// Tab through a region in reading order, whatever order its controls were made in: lines top
// to bottom, left to right along a line, a registered column and a scrolled list each kept
// together.
#include "KeyboardWalk.h"
#include "TabOrder.h"

#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

class TestTabOrder : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readingOrder_data()
    {
        QTest::addColumn<bool>("column"); // the left buttons in a registered column
        QTest::addColumn<QStringList>("order");
        QTest::newRow("lines") << false << QStringList{"a1", "b1", "a2", "b2", "l1", "l2", "l3"};
        QTest::newRow("column") << true << QStringList{"a1", "a2", "b1", "b2", "l1", "l2", "l3"};
    }
    void readingOrder()
    {
        QFETCH(bool, column);
        QFETCH(QStringList, order);
        QWidget window;
        window.resize(400, 400);
        TabOrder::byReading(&window);
        auto *left = new QWidget(&window);
        left->setGeometry(0, 0, 100, 200);
        if (column)
            TabOrder::byReading(left);
        const auto button = [](const QString &name, QWidget *parent, QRect box) {
            auto *b = new QPushButton(name, parent);
            b->setObjectName(name);
            b->setAccessibleName(name);
            b->setGeometry(box);
            return b;
        };
        // Made backwards, and the right-hand ones first.
        button(QStringLiteral("b2"), &window, {200, 100, 80, 30});
        button(QStringLiteral("b1"), &window, {200, 10, 80, 30});
        button(QStringLiteral("a2"), left, {10, 100, 80, 30});
        button(QStringLiteral("a1"), left, {10, 10, 80, 30});
        // A list scrolled to its end: its rows still go top to bottom.
        auto *list = new QScrollArea(&window);
        list->setGeometry(0, 250, 200, 60);
        list->setFocusPolicy(Qt::NoFocus);
        auto *rows = new QWidget;
        auto *rowColumn = new QVBoxLayout(rows);
        for (const char *name : {"l1", "l2", "l3"}) {
            auto *row = new QPushButton(QString::fromLatin1(name));
            row->setAccessibleName(QString::fromLatin1(name));
            row->setFixedHeight(40);
            rowColumn->addWidget(row);
        }
        list->setWidget(rows);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());

        // Round the whole ring of stops, from the first in reading order.
        KeyboardWalk::tab();
        QStringList names = KeyboardWalk::names(KeyboardWalk::walk());
        const qsizetype first = names.indexOf(order.constFirst());
        QVERIFY2(first >= 0, qPrintable(names.join(u' ')));
        names = names.mid(first) + names.first(first);
        QCOMPARE(names, order);
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
