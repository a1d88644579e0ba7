/*
 * Sends the toolkit's style-animation update event to the animation's parent on ticks where an
 * update is due. updateCurrentTime first stops the animation when the target widget is hidden or
 * its window minimised, then asks the virtual isUpdateNeeded. ProgressStyleAnimation narrows that
 * test to ticks where its step number has changed, remembering the last step it reported.
 */
#include "frelm_core/style_animation.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

// The target is made the QObject parent, which is why target() returns parent().
StyleAnimation::StyleAnimation(QObject *target)
    : QAbstractAnimation(target),
      m_startTime(QTime::currentTime())
{}

StyleAnimation::~StyleAnimation() = default;

QObject *StyleAnimation::target() const
{
    return parent();
}

int StyleAnimation::duration() const
{
    return m_duration;
}

void StyleAnimation::setDuration(int duration)
{
    m_duration = duration;
}

int StyleAnimation::delay() const
{
    return m_delay;
}

void StyleAnimation::setDelay(int delay)
{
    m_delay = delay;
}

QTime StyleAnimation::startTime() const
{
    return m_startTime;
}

void StyleAnimation::setStartTime(const QTime &time)
{
    m_startTime = time;
}

void StyleAnimation::updateTarget()
{
    QObject *object = target();
    if (!object)
        return;
    // sendEvent delivers the event synchronously, before updateTarget returns.
    QEvent event(QEvent::StyleAnimationUpdate);
    QCoreApplication::sendEvent(object, &event);
}

bool StyleAnimation::isUpdateNeeded() const
{
    // Strictly greater: with the default delay of 0, the tick at time 0 sends nothing.
    return currentTime() > m_delay;
}

void StyleAnimation::updateCurrentTime(int)
{
    QObject *object = target();
    if (!object)
        return;
    if (object->isWidgetType()) {
        const QWidget *widget = static_cast<const QWidget *>(object);
        if (!widget->isVisible() || widget->window()->isMinimized())
            stop();
    }
    if (isUpdateNeeded())
        updateTarget();
}

ProgressStyleAnimation::ProgressStyleAnimation(int speed, QObject *target)
    : StyleAnimation(target),
      m_speed(speed)
{}

int ProgressStyleAnimation::animationStep() const
{
    // A speed of 0 would make every step infinitely long: the animation stands at step 0.
    if (m_speed <= 0)
        return 0;
    // Exact integer form of time / (1000 / speed): in floating point 1000 / 60 rounds up, and
    // one second would come out as step 59.
    return static_cast<int>(qint64(currentTime()) * m_speed / 1000);
}

int ProgressStyleAnimation::progressStep(int width) const
{
    if (width <= 0 || m_speed <= 0)
        return 0;
    const int step = animationStep();
    // Example, width 10 and speed 5: step 3 gives position 6, inside the rising half, so 6; step 7
    // gives 14, past 10, so 10 - 4 = 6 on the way back down.
    const qint64 position = qint64(step) * width / m_speed;
    if (position % (2 * qint64(width)) < width)
        return int(position % width);
    return int(width - position % width);
}

int ProgressStyleAnimation::speed() const
{
    return m_speed;
}

void ProgressStyleAnimation::setSpeed(int speed)
{
    m_speed = speed;
}

bool ProgressStyleAnimation::isUpdateNeeded() const
{
    if (!StyleAnimation::isUpdateNeeded())
        return false;
    const int step = animationStep();
    // m_lastStep is -1 until the first update after the delay, so that tick always passes; it is
    // written only when an update is reported.
    if (m_lastStep != -1 && step == m_lastStep)
        return false;
    m_lastStep = step;
    return true;
}
