/*
 * Wraps an icon-making function in a Qt icon engine that runs it on first need. Drawing and size
 * queries go through icon(), which builds the real icon once per engine, keeps it and answers from
 * it afterwards.
 */
#include "LazyIcon.h"

#include <QIconEngine>
#include <QPainter>

namespace {

class LazyEngine : public QIconEngine
{
public:
    explicit LazyEngine(std::function<QIcon()> maker)
        : m_maker(std::move(maker))
    { }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize &size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override
    {
        return icon().pixmap(size, scale, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }
    QString iconName() override { return icon().name(); }
    // Even a null check builds the icon, since only the maker's result can tell.
    bool isNull() override { return icon().isNull(); }
    QString key() const override { return QStringLiteral("LazyEngine"); }
    QIconEngine *clone() const override
    {
        // A copy taken before first use carries the maker and runs it for itself; one taken later
        // gets the finished icon and no maker.
        auto *copy = new LazyEngine(m_maker);
        copy->m_icon = m_icon;
        return copy;
    }

private:
    const QIcon &icon()
    {
        // A set maker means the icon is not built yet; clearing it also frees what it captured.
        if (m_maker) {
            m_icon = m_maker();
            m_maker = nullptr;
        }
        return m_icon;
    }

    std::function<QIcon()> m_maker;
    QIcon m_icon;
};

} // namespace

QIcon LazyIcon::make(std::function<QIcon()> maker)
{
    return QIcon(new LazyEngine(std::move(maker)));
}
