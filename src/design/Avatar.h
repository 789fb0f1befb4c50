#pragma once

#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>

#include <optional>

class Animation;
class QPainter;
class AvatarCache;

// The round picture of a person: a sample picture from the program's resources, a picture
// loaded from a web address, or the person's initials on a plain disc; always with a faint ring.
class Avatar : public QWidget
{
    Q_OBJECT
public:
    enum class Content { Demo, Remote, Initials };

    explicit Avatar(QWidget *parent = nullptr);
    Avatar(const QString &name, std::optional<QString> url, std::optional<QString> demo, qreal size,
           QWidget *parent = nullptr);

    void setName(const QString &name);
    [[nodiscard]] QString name() const { return m_name; }
    void setUrl(std::optional<QString> url);
    [[nodiscard]] std::optional<QString> url() const { return m_url; }
    // A sample picture's name, "Demo/" and a key; it wins over the address.
    void setDemo(std::optional<QString> demo);
    [[nodiscard]] std::optional<QString> demo() const { return m_demo; }
    void setDiameter(qreal size);
    [[nodiscard]] qreal diameter() const { return m_size; }
    // Where remote pictures come from (the shared cache unless a test sets its own).
    void setCache(AvatarCache *cache);

    // What the avatar shows right now.
    [[nodiscard]] Content content() const;
    [[nodiscard]] bool showsPicture() const;

    // The resource path of a sample picture, or an empty string when there is none.
    [[nodiscard]] static QString demoResource(const QString &demo);
    // The avatar's look in `disc`, for lists that paint their rows themselves: the picture over
    // the initials at `reveal` opacity (a null picture shows the initials), then the ring.
    static void paint(QPainter &painter, const QRectF &disc, const QString &name,
                      const QImage &picture, qreal reveal = 1);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();
    void pictureArrived(const QUrl &address);
    [[nodiscard]] QUrl remoteAddress() const;

    QString m_name;
    std::optional<QString> m_url;
    std::optional<QString> m_demo;
    qreal m_size = 32;
    QImage m_picture;
    QPointer<AvatarCache> m_cache;
    Animation *m_reveal;
};
