/*
 * A presenter that installs itself while it lives and restores the previous one afterwards.
 * Present records each box and runs any pending act once. It then answers from the queue, or else
 * with the box's default, or else with its first button.
 */
#include "scriptedpresenter.h"

#include <utility>

ScriptedPresenter::ScriptedPresenter() : previous_(CurrentMessagePresenter())
{
    SetMessagePresenter(this);
}

ScriptedPresenter::~ScriptedPresenter()
{
    SetMessagePresenter(previous_);
}

int ScriptedPresenter::Present(const MessageBoxRequest& request)
{
    boxes_ << request;
    // exchange empties whileOpen_ before the act runs, so the act runs only once and may queue a
    // new one.
    if (const std::function<void()> act = std::exchange(whileOpen_, {}))
        act();
    if (!answers_.isEmpty())
        return answers_.dequeue();
    if (request.defaultResult != mrNone)
        return request.defaultResult;
    return request.buttons.isEmpty() ? mrNone : ModalResultOf(request.buttons.first());
}

QStringList ScriptedPresenter::Messages() const
{
    QStringList messages;
    for (const MessageBoxRequest& box : boxes_)
        messages << box.message;
    return messages;
}
