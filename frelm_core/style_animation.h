#pragma once

#include <QAbstractAnimation>
#include <QTime>

// Drives an animated widget style: on every tick it sends the toolkit's style-animation
// update event to its target (its parent object) when an update is due. It stops itself
// when the target widget is hidden or its window minimised.
class StyleAnimation : public QAbstractAnimation
{
    Q_OBJECT

public:
    explicit StyleAnimation(QObject *target);
    ~StyleAnimation() override;

    QObject *target() const;

    int duration() const override;
    void setDuration(int duration);

    int delay() const;
    void setDelay(int delay);

    QTime startTime() const;
    void setStartTime(const QTime &time);

    void updateTarget();

protected:
    void updateCurrentTime(int time) override;
    virtual bool isUpdateNeeded() const;

private:
    int m_delay = 0;
    int m_duration = -1; // runs until stopped
    QTime m_startTime;
};

// Busy-indicator animation of a progress bar, counted in steps of 1000 / speed ms.
class ProgressStyleAnimation : public StyleAnimation
{
    Q_OBJECT

public:
    ProgressStyleAnimation(int speed, QObject *target);

    int animationStep() const;
    // A position that runs from 0 up to width and back down, one unit per step.
    int progressStep(int width) const;

    int speed() const;
    void setSpeed(int speed);

protected:
    bool isUpdateNeeded() const override;

private:
    int m_speed;
    mutable int m_lastStep = -1;
};
