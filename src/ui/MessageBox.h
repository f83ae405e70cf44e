#pragma once

#include <QString>
#include <functional>

class QWidget;

// Message boxes of the program. A hook, when set, receives each message instead of
// a modal box: the headless mode prints them and tests record them, so nothing
// ever waits for a person there.
namespace MessageBox {

enum class Kind { Information, Critical };
using Hook = std::function<void(Kind kind, const QString &text)>;

void setHook(Hook hook);
// Answers questions instead of a person (tests).
using QuestionHook = std::function<bool(const QString &text)>;
void setQuestionHook(QuestionHook hook);
// An information box with the caption "提示".
void information(QWidget *parent, const QString &text);
// An error box with the caption "错误".
void critical(QWidget *parent, const QString &text);
// A question with the caption "提示" and the buttons "是" and "否" ("否" is the
// default); true for "是".
bool question(QWidget *parent, const QString &text);
// The question whether to continue the last run: "是" (the default), "否" and
// "取消" (also Esc and the window's close button). Tests answer it through the
// question hook: true for "是", false for "否".
enum class Answer { Yes, No, Cancel };
Answer resumeQuestion(QWidget *parent, const QString &text);
// A warning with the caption "提示" and the buttons "继续" and "取消" ("取消" is
// the default); true for "继续". Tests answer it through the question hook.
bool confirm(QWidget *parent, const QString &text);

} // namespace MessageBox
