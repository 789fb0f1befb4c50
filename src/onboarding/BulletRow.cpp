/*
 * Builds the bullet's widgets once in the constructor and leaves the rest to nested layouts: a row
 * holding the tile and a column of the two texts. The text getters read back from the views, while
 * the symbol's name is kept separately.
 */
#include "BulletRow.h"

#include "Fonts.h"
#include "RoundedBlock.h"
#include "SymbolView.h"
#include "TextView.h"
#include "Theme.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kSpacing = 13;
constexpr int kTextSpacing = 2;
constexpr qreal kSymbolSize = 12.5;
constexpr qreal kTileRadius = 8;
constexpr qreal kTitleSize = 13.5;
constexpr qreal kDetailSize = 12.5;

} // namespace

BulletRow::BulletRow(const QString &symbol, const QString &title, const QString &detail,
                     QWidget *parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_title(new TextView(
          title, TextStyle::block(Fonts::system(kTitleSize, Fonts::Weight::Medium), Theme::text()),
          nullptr))
    , m_detail(new TextView(detail, TextStyle::block(Fonts::system(kDetailSize), Theme::text3()),
                            nullptr))
{
    // The title and detail views were made without a parent. They become children of this widget
    // when the text column joins this row below, and from then on Qt deletes them with it.
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);

    auto *tile = new RoundedBlock(kTileRadius, Theme::surfaceRaised(), std::nullopt, this);
    tile->setFixedSize(tileSide, tileSide);
    auto *inTile = new QVBoxLayout(tile);
    inTile->setContentsMargins(0, 0, 0, 0);
    auto *glyph = new SymbolView(symbol, kSymbolSize, Theme::text2(), tile);
    glyph->setObjectName(QStringLiteral("point.symbol"));
    inTile->addWidget(glyph, 0, Qt::AlignCenter);
    // Top alignment keeps the tile level with the title when the detail wraps onto more lines.
    row->addWidget(tile, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(kTextSpacing);
    m_title->setObjectName(QStringLiteral("point.title"));
    m_detail->setObjectName(QStringLiteral("point.detail"));
    texts->addWidget(m_title);
    texts->addWidget(m_detail);
    // The stretch of 1 gives the texts the width left beside the fixed tile.
    row->addLayout(texts, 1);
}

QString BulletRow::titleText() const
{
    return m_title->text();
}

QString BulletRow::detailText() const
{
    return m_detail->text();
}
