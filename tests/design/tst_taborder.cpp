// Tab through a region in reading order, whatever order its controls were made in: lines top
// to bottom, left to right along a line, a registered column and a scrolled list each kept
// together.
#include "KeyboardWalk.h"
#include "TabOrder.h"

#include <QLineEdit>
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
        QTest::addColumn<bool>("framed"); // a2 a field in a frame that hands it its focus
        QTest::addColumn<QStringList>("order");
        const QStringList lines{"a1", "b1", "a2", "b2", "l1", "l2", "l3"};
        QTest::newRow("lines") << false << false << lines;
        QTest::newRow("column") << true << false
                                << QStringList{"a1", "a2", "b1", "b2", "l1", "l2", "l3"};
        QTest::newRow("field in a frame") << false << true << lines;
    }
    void readingOrder()
    {
        QFETCH(bool, column);
        QFETCH(bool, framed);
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
        if (!framed)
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
        // Made last, so the frame starts at the end of the chain, after the list's rows.
        if (framed) {
            auto *frame = new QWidget(left);
            frame->setGeometry(10, 100, 80, 30);
            auto *field = new QLineEdit(frame);
            field->setAccessibleName(QStringLiteral("a2"));
            field->setGeometry(2, 2, 76, 26);
            frame->setFocusProxy(field);
        }
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        list->verticalScrollBar()->setValue(list->verticalScrollBar()->maximum());

        // Round the whole ring of stops, from the first in reading order, and back the same way:
        // from the last stop Tab wraps to the first, and Shift+Tab from the first to the last.
        KeyboardWalk::tab();
        const auto stops = KeyboardWalk::walk();
        QStringList names = KeyboardWalk::names(stops);
        QCOMPARE(KeyboardWalk::nameOf(KeyboardWalk::focus()), names.constFirst());
        const qsizetype first = names.indexOf(order.constFirst());
        QVERIFY2(first >= 0, qPrintable(names.join(u' ')));
        names = names.mid(first) + names.first(first);
        QCOMPARE(names, order);
        for (int i = 0; i < 80 && KeyboardWalk::nameOf(KeyboardWalk::focus()) != order.constFirst();
             ++i)
            KeyboardWalk::tab();
        QStringList back = KeyboardWalk::names(KeyboardWalk::walk(80, true));
        QCOMPARE(KeyboardWalk::nameOf(KeyboardWalk::focus()), order.constFirst());
        std::reverse(back.begin() + 1, back.end());
        QCOMPARE(back, order);
    }
};

QTEST_MAIN(TestTabOrder)
#include "tst_taborder.moc"
