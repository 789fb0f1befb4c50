// velto-avatars DIR: paints the sample account's pictures, soft abstract head-and-shoulders
// portraits, one PNG per avatar key. Run once; the pictures are committed under
// resources/Demo/.

#include <QColor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Width and height of a picture in pixels. Many coordinates below, such as the head centre at 64
// and the shoulders from 10 to 118, are written for 128 and do not follow a change here.
constexpr int side = 128;

// hairBehind() and hairOnTop() both switch on the style, so a new one needs a shape in the second
// and, if it shows behind the head, in the first too.
enum class Hair { cropped, long_, bun, bob, curly, swept };

struct Portrait
{
    // Becomes the file name, as in maya.png, so two rows with the same key would write to one file
    // and the later would win.
    const char *key;
    QColor backgroundTop;
    QColor backgroundBottom;
    QColor skin;
    QColor hair;
    QColor shirt;
    Hair hair_style;
    bool beard = false;
};

// The values are matched to the fields by position: key, upper and lower background, skin, hair,
// shirt, style. The beard comes last with a default, so most rows leave it out.
const Portrait portraits[] = {
    {"maya", QColor(0x2f, 0x8f, 0x9d), QColor(0x1b, 0x3f, 0x63), QColor(0xf1, 0xc8, 0xa8),
     QColor(0x8a, 0x4b, 0x2a), QColor(0xf4, 0xe9, 0xd8), Hair::long_},
    {"jonas", QColor(0xf0, 0xb2, 0x5a), QColor(0xc0, 0x5d, 0x3b), QColor(0x8d, 0x5a, 0x3c),
     QColor(0x22, 0x1a, 0x17), QColor(0x2c, 0x4a, 0x6e), Hair::cropped},
    {"priya", QColor(0x8e, 0x6b, 0xd6), QColor(0x3b, 0x2a, 0x6b), QColor(0xc9, 0x92, 0x6b),
     QColor(0x1e, 0x14, 0x14), QColor(0xe9, 0x7a, 0x5b), Hair::swept},
    {"elena", QColor(0xe8, 0x8f, 0xa3), QColor(0x8c, 0x3b, 0x5e), QColor(0xf4, 0xd3, 0xbd),
     QColor(0xd9, 0xb0, 0x6a), QColor(0x33, 0x3d, 0x5c), Hair::bun},
    {"samir", QColor(0x5a, 0xa8, 0x7a), QColor(0x1f, 0x4d, 0x43), QColor(0xb0, 0x7a, 0x55),
     QColor(0x2b, 0x22, 0x1e), QColor(0xe6, 0xe1, 0xd3), Hair::cropped, true},
    {"clara", QColor(0x6c, 0x9f, 0xe8), QColor(0x24, 0x3d, 0x80), QColor(0xe8, 0xbb, 0x99),
     QColor(0x5a, 0x2e, 0x22), QColor(0xf2, 0xc1, 0x4e), Hair::bob},
    {"tomas", QColor(0xb6, 0xa0, 0x8a), QColor(0x4e, 0x3f, 0x3a), QColor(0xf0, 0xc4, 0xa4),
     QColor(0x6e, 0x6a, 0x66), QColor(0x3f, 0x7a, 0x6a), Hair::curly},
};

const QPointF headCentre(64, 54);
constexpr qreal headRx = 21;
constexpr qreal headRy = 25;

void background(QPainter &p, const Portrait &portrait)
{
    // The gradient runs from (0, 0) to (44.8, 128), so its bands lean a little instead of lying
    // level.
    QLinearGradient fill(0, 0, side * 0.35, side);
    fill.setColorAt(0, portrait.backgroundTop);
    fill.setColorAt(1, portrait.backgroundBottom);
    p.fillRect(QRect(0, 0, side, side), fill);

    QRadialGradient glow(QPointF(side * 0.3, side * 0.2), side * 0.7);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRect(0, 0, side, side), glow);
}

// With the values above this is x 43 to 85 and y 29 to 79. The face, the beard and the hair on top
// are all measured from it.
QRectF headRect()
{
    return {headCentre.x() - headRx, headCentre.y() - headRy, 2 * headRx, 2 * headRy};
}

// Hair that falls behind the head and shoulders.
void hairBehind(QPainter &p, const Portrait &portrait)
{
    p.setBrush(portrait.hair);
    switch (portrait.hair_style) {
    case Hair::long_: {
        QPainterPath path;
        // Reaches from y 30 to 96, past the top of the shirt at 86, so the shoulders painted
        // afterwards cover its lower end. The bob stops at 77 and stays clear of the shirt.
        path.addRoundedRect(QRectF(headCentre.x() - 27, headCentre.y() - 24, 54, 66), 24, 24);
        p.drawPath(path);
        break;
    }
    case Hair::bob:
        p.drawRoundedRect(QRectF(headCentre.x() - 27, headCentre.y() - 27, 54, 50), 22, 22);
        break;
    case Hair::bun:
        // Spans y 13 to 35 and so overlaps the top of the head at 29, which leaves no gap once the
        // head is painted over it.
        p.drawEllipse(QPointF(headCentre.x(), headCentre.y() - 30), 12, 11);
        break;
    default:
        break;
    }
}

void shoulders(QPainter &p, const Portrait &portrait)
{
    const QColor shade = portrait.skin.darker(118);
    p.setBrush(shade);
    // The neck runs from y 68 to 94. Its ends are hidden by the head, which reaches down to 79,
    // and by the shirt, which begins at 86.
    p.drawRoundedRect(QRectF(headCentre.x() - 9, headCentre.y() + 14, 18, 26), 6, 6);

    QPainterPath body;
    // The lower corners lie at y 132, below the picture, so the straight closing edge never shows.
    body.moveTo(10, side + 4);
    body.cubicTo(12, 96, 32, 86, 64, 86);
    body.cubicTo(96, 86, 116, 96, 118, side + 4);
    body.closeSubpath();
    QLinearGradient cloth(0, 86, 0, side);
    cloth.setColorAt(0, portrait.shirt.lighter(108));
    cloth.setColorAt(1, portrait.shirt.darker(125));
    p.setBrush(cloth);
    p.drawPath(body);

    // The open collar shows a little of the neck.
    QPainterPath collar;
    collar.moveTo(54, 86);
    collar.lineTo(64, 99);
    collar.lineTo(74, 86);
    collar.closeSubpath();
    p.setBrush(shade);
    p.drawPath(collar);
}

void head(QPainter &p, const Portrait &portrait)
{
    // The light is centred at (57, 45), up and left of the middle of the face, on the same side as
    // the glow in the background.
    QRadialGradient shading(headCentre - QPointF(7, 9), headRy * 1.5);
    shading.setColorAt(0, portrait.skin.lighter(110));
    shading.setColorAt(1, portrait.skin.darker(112));
    p.setBrush(shading);
    p.drawEllipse(headRect());

    if (portrait.beard) {
        QPainterPath jaw;
        jaw.addEllipse(headRect());
        QPainterPath upper;
        // Covers everything down to y 63. Taking it away from the head ellipse leaves only the
        // part from 63 to 79, so the beard follows the edge of the face exactly.
        upper.addRect(QRectF(0, 0, side, headCentre.y() + 9));
        QColor beard = portrait.hair;
        beard.setAlpha(215);
        p.setBrush(beard);
        p.drawPath(jaw.subtracted(upper));
    }
}

// Hair over the top of the head.
void hairOnTop(QPainter &p, const Portrait &portrait)
{
    p.setBrush(portrait.hair);
    const QRectF r = headRect();
    QPainterPath cap;
    switch (portrait.hair_style) {
    case Hair::cropped:
        // The ellipse is 2 wider than the head on each side and 4 higher. Cutting it off at y 44
        // leaves a cap from 25 to 44.
        cap.addEllipse(r.adjusted(-2, -4, 2, 0));
        cap = cap.subtracted([&] {
            QPainterPath lower;
            lower.addRect(QRectF(0, r.top() + 15, side, side));
            return lower;
        }());
        break;
    case Hair::swept: {
        cap.moveTo(r.left() - 3, r.top() + 26);
        // This curve goes over the head from left to right, and the next one comes back lower down
        // as the hairline. The area between the two is the hair.
        cap.cubicTo(r.left() - 4, r.top() - 6, r.right() + 6, r.top() - 10, r.right() + 3,
                    r.top() + 30);
        cap.cubicTo(r.right() - 2, r.top() + 12, r.center().x(), r.top() + 6, r.left() + 6,
                    r.top() + 20);
        cap.closeSubpath();
        break;
    }
    case Hair::curly:
        // The circles overlap, and the default odd-even rule would leave holes where two of them
        // meet.
        cap.setFillRule(Qt::WindingFill);
        for (int i = 0; i < 7; ++i) {
            // Seven centres from x 45 to 83, about 6.3 apart. The sine lifts the middle one to y
            // 28, while the outer two stay at about 35, so the row follows the skull.
            const qreal x = r.left() + 2 + i * (r.width() - 4) / 6;
            const qreal y = r.top() + 6 - std::sin(i * 3.14159 / 6) * 7;
            cap.addEllipse(QPointF(x, y), 8, 8);
        }
        break;
    case Hair::long_:
    case Hair::bob:
    case Hair::bun:
        // These three styles share one fringe and differ only in what hairBehind() painted
        // earlier.
        cap.moveTo(r.left() - 1, r.top() + 30);
        cap.cubicTo(r.left() - 2, r.top() - 5, r.right() + 2, r.top() - 5, r.right() + 1,
                    r.top() + 30);
        cap.cubicTo(r.right() - 6, r.top() + 10, r.left() + 14, r.top() + 16, r.left() - 1,
                    r.top() + 30);
        cap.closeSubpath();
        break;
    }
    p.drawPath(cap.simplified());
}

QImage paint(const Portrait &portrait)
{
    QImage image(side, side, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // A new QImage holds undefined pixels, so the background has to fill the whole square. It is
    // painted before the scaling below and therefore keeps the picture's own coordinates.
    background(p, portrait);
    // Framed a little closer than drawn, so the face still reads in a small circle.
    p.translate(side / 2.0, side / 2.0);
    // Scales about the centre, while the shift of 4 in the next line moves the figure down. A
    // point at y ends up at 64 + 1.18 * (y - 60), so the head centre goes from 54 to about 57.
    p.scale(1.18, 1.18);
    p.translate(-side / 2.0, -side / 2.0 + 4);
    // Painted from back to front; each step relies on covering the edges of the one before it.
    hairBehind(p, portrait);
    shoulders(p, portrait);
    head(p, portrait);
    hairOnTop(p, portrait);
    return image;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 2) {
        std::fputs("usage: velto-avatars DIR\n", stderr);
        return 2;
    }
    const QDir dir(args[1]);
    // Creates the folder itself with any missing parents, and also succeeds when it already
    // exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fputs("cannot make the folder\n", stderr);
        return 1;
    }
    for (const Portrait &portrait : portraits) {
        const QString path
            = dir.filePath(QString::fromLatin1(portrait.key) + QStringLiteral(".png"));
        // For PNG the quality only sets the compression, and 0 gives the smallest file without
        // losing detail. The first failure ends the run, and pictures already written stay in the
        // folder.
        if (!paint(portrait).save(path, "PNG", 0)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
