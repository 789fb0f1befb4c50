#pragma once

#include <QByteArray>
#include <QObject>

#include <optional>

// Whether the user asked the desktop to reduce motion. Every animation asks here, so one
// switch stills the whole application: VELTO_REDUCE_MOTION (1 or 0) wins, then the desktop
// portal's "reduced-motion", then GNOME's "enable-animations".
class Motion : public QObject
{
    Q_OBJECT
public:
    // What the desktop told us; each source is absent when it could not be read.
    struct Inputs
    {
        QByteArray environment; // VELTO_REDUCE_MOTION
        std::optional<uint> portal; // org.freedesktop.appearance reduced-motion
        std::optional<bool> gnomeAnimations; // org.gnome.desktop.interface enable-animations
    };

    static Motion &shared();
    // Shorthand for shared().reduced().
    [[nodiscard]] static bool reduce() { return shared().reduced(); }

    [[nodiscard]] bool reduced() const;
    // Pins the answer (tests, the gallery); std::nullopt goes back to the desktop's setting.
    void setOverride(std::optional<bool> reduced);

    [[nodiscard]] static bool resolve(const Inputs &inputs);

Q_SIGNALS:
    void reducedChanged(bool reduced);

private:
    Motion();
    void readPortal();
    void portalSettingChanged(const QString &group, const QString &key, const QVariant &value);
    void update();

    Inputs m_inputs;
    std::optional<bool> m_override;
    bool m_reduced = false;
};
