// SPDX-License-Identifier: GPL-3.0-or-later
#include "ScriptTestSupport.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <memory>

using namespace AngelScript;

void ScriptFixture::SetUp()
{
    engine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
    ASSERT_NE(engine, nullptr);
    context = ConfigureScriptEngine(engine);
    ASSERT_NE(context, nullptr) << ScriptConfigurationError();
    scriptel::setScriptMessageHandler([this](const std::string& text, scriptel::MessageIcon icon) {
        messages.emplace_back(text, icon);
        return icon == scriptel::MessageIcon::Question ? questionAnswer : true;
    });
}

void ScriptFixture::TearDown()
{
    scriptel::setScriptMessageHandler({});
    if (context)
        context->Release();
    if (engine)
        engine->ShutDownAndRelease();
}

int ScriptFixture::run(const std::string& script, const std::string& declaration)
{
    if (CompileScript(engine, &script) != 1) {
        std::string all;
        for (const auto& message : ScriptCompilerMessages())
            all += message.text;
        ADD_FAILURE() << "compile failed:\n" << all;
        return -1;
    }
    asIScriptFunction* function = engine->GetModule("main")->GetFunctionByDecl(declaration.c_str());
    if (!function) {
        ADD_FAILURE() << "no function " << declaration;
        return -1;
    }
    context->Prepare(function);
    return RunScript(context);
}

std::string ScriptFixture::returnedString() const
{
    return *static_cast<std::string*>(context->GetReturnObject());
}

double ScriptFixture::returnedDouble() const
{
    return context->GetReturnDouble();
}

int ScriptFixture::returnedInt() const
{
    return static_cast<int>(context->GetReturnDWord());
}

void onNextModal(std::function<void(QWidget*)> action)
{
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // Gives up after three seconds, so that a test whose modal never came
    // leaves no action behind for the next one.
    auto polls = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, polls] {
        QWidget* modal = QApplication::activeModalWidget();
        if (++*polls > 300) {
            timer->stop();
            timer->deleteLater();
            return;
        }
        if (!modal || !modal->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        action(modal);
    });
    timer->start();
}

ModalAnswer::ModalAnswer(std::function<void(QDialog*)> action, int limitMs)
    : m_action(std::move(action)), m_limitMs(limitMs)
{
    m_timer.setInterval(10);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_clock.start();
    m_timer.start();
}

ModalAnswer::~ModalAnswer()
{
    m_timer.stop();
}

void ModalAnswer::poll()
{
    if (!m_answered) {
        auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            m_answered = true;
            m_dialog = modal;
            m_action(modal);
            m_result = modal->result();
        } else if (m_clock.elapsed() > m_limitMs) {
            m_timer.stop(); // it never came: nothing waits for it
        }
        return;
    }
    if (!m_dialog) {
        m_timer.stop(); // its loop returned and it is gone
        return;
    }
    if (m_dialog->isVisible()) {
        if (m_clock.elapsed() <= m_limitMs)
            return; // the action left it open for now
        m_forced = true;
        m_result = QDialog::Rejected;
    }
    // Ends the loop should it have started after the answer.
    m_dialog->done(m_result);
}

void after(int milliseconds, std::function<void()> action)
{
    QTimer::singleShot(milliseconds, qApp, std::move(action));
}

void processEventsFor(int milliseconds)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

bool processEventsUntil(const std::function<bool()>& condition, int limitMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}
