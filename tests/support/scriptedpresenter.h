#pragma once
// A message presenter for tests: records every box and answers with the
// results the test queued (or the box's default when the queue is empty).

#include "foundation/messagedialog.h"

#include <QList>
#include <QQueue>
#include <functional>

class ScriptedPresenter : public MessagePresenter {
public:
    ScriptedPresenter();
    ~ScriptedPresenter() override;

    void Answer(int modalResult) { answers_.enqueue(modalResult); }
    // Act runs while the next box is open, as events that arrive under a
    // real box would.
    void WhileNextBoxOpen(std::function<void()> act) { whileOpen_ = std::move(act); }
    int Present(const MessageBoxRequest& request) override;

    const QList<MessageBoxRequest>& Boxes() const { return boxes_; }
    QStringList Messages() const;
    void Clear() { boxes_.clear(); }

private:
    MessagePresenter* previous_;
    QQueue<int> answers_;
    std::function<void()> whileOpen_;
    QList<MessageBoxRequest> boxes_;
};
