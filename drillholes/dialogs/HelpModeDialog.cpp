// SPDX-License-Identifier: GPL-3.0-or-later
#include "drillholes/HelpModeDialog.h"

#include "drillholes/LoaderPrompts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QWhatsThis>

#include <array>

namespace bindora {

namespace {
using Texts = std::array<std::string, 6>;

// The outer order is English, French, Spanish, matching the language numbers 0, 1 and 2. The inner
// order is the tip index that the dialogs pass to registerTips(), so a text cannot be moved
// without changing those calls. The table is built at the first call and lives until the program
// ends, which lets optionTipText() hand out references into it.
const std::array<Texts, 3>& allTexts()
{
    static const std::array<Texts, 3> texts{{
        {"Allows to import only holes intersects   \nthe limits box.   \rA hole is imported if and only if it "
         "crosses the specified limits box.  \nThe fact that the collar is included or not in the box is not "
         "important.",
         "Allows to create regularly spaced assays.  \rThe assays in between known intervals are calculated using "
         "the specified default values.  \nThe size of assays are defined according to the units in use (meters or "
         "feet)",
         "Allows to import only holes from specific types.  \rIf no type is specified, all holes will be imported",
         "Allows to re-import only some of the holes.  \rIf a hole already exists, it will be overwrited.  \nThis "
         "option does not import new holes.",
         "Allows to import new holes.  \rIf a hole does not exist yet, it will be appended.  \nThis option does not "
         "re-import holes already present.",
         "Allows to import holes using alternate coordinates."},
        {"Importe seulement les trous qui traversent   \nla boîte des limites.   \rUn trou est importé si et "
         "seulement s'il traverse la boîte des limites.  \nQue le collet soit dans la boîte ou non n'importe pas.",
         "Crée des analyses régulièrement espacées.  \rLes analyses entre les intervalles connus prennent les "
         "valeurs par défaut.  \nLeur longueur suit les unités en usage (mètres ou pieds)",
         "Importe seulement les trous de certains types.  \rSi aucun type n'est choisi, tous les trous sont "
         "importés",
         "Réimporte seulement certains trous.  \rUn trou qui existe déjà est remplacé.  \nCette option n'importe "
         "pas de nouveaux trous.",
         "Importe de nouveaux trous.  \rUn trou qui n'existe pas encore est ajouté.  \nCette option ne réimporte "
         "pas les trous déjà présents.",
         "Importe les trous selon les coordonnées alternatives."},
        {"Importa solo los pozos que cruzan   \nla caja de límites.   \rUn pozo se importa si y solo si cruza la "
         "caja de límites.  \nQue el collar esté o no en la caja no importa.",
         "Crea ensayos espaciados regularmente.  \rLos ensayos entre intervalos conocidos toman los valores por "
         "defecto.  \nSu longitud sigue las unidades en uso (metros o pies)",
         "Importa solo los pozos de ciertos tipos.  \rSi no se elige ningún tipo, se importan todos los pozos",
         "Reimporta solo algunos pozos.  \rUn pozo que ya existe se reemplaza.  \nEsta opción no importa pozos "
         "nuevos.",
         "Importa pozos nuevos.  \rUn pozo que aún no existe se añade.  \nEsta opción no reimporta los pozos ya "
         "presentes.",
         "Importa los pozos según las coordenadas alternativas."},
    }};
    return texts;
}
} // namespace

// A language other than 1 or 2 falls back to English, and an index outside 0 to 5 is moved to the
// nearest end, so 9 gives the text of 5.
const std::string& optionTipText(int index, int language)
{
    const auto& texts = allTexts()[language == 1 || language == 2 ? static_cast<std::size_t>(language) : 0];
    return texts[static_cast<std::size_t>(std::clamp(index, 0, 5))];
}

HelpModeDialog::HelpModeDialog(QWidget* parent) : QDialog(parent)
{
    // Asks for the question mark button in the title bar, whose click arrives in event().
    setWindowFlag(Qt::WindowContextHelpButtonHint, true);
    m_tip = std::make_unique<COXToolTipCtrl>();
    // Without an attached tip the pointer is dropped and the other methods test for it. The help
    // mode can still be switched, but then changes no more than the cursor.
    if (!m_tip->attachToOwner(this))
        m_tip.reset();
}

// Covers a dialog destroyed while still shown: once this destructor has run, the base class can no
// longer reach hideEvent() of this class, and the application would keep the filter and the help
// cursor.
HelpModeDialog::~HelpModeDialog()
{
    qApp->removeEventFilter(this);
    setHelpCursor(false);
}

// Meant to be called once the controls exist, with pairs of a control and its tip index. The tips
// start switched off and appear after toggleHelpMode().
void HelpModeDialog::registerTips(const std::vector<std::pair<QWidget*, int>>& controls)
{
    if (!m_tip)
        return;
    for (const auto& [control, index] : controls)
        m_tip->registerTool(control, QString::fromStdString(optionTipText(index, kTipLanguage)));
    m_tip->setActive(false);
    m_helpMode = false;
}

// Qt keeps override cursors on a stack for the whole application, so each set needs exactly one
// restore. The flag ensures that: switching on twice pushes one cursor, and switching off when
// none was set takes away nobody else's.
void HelpModeDialog::setHelpCursor(bool on)
{
    if (on && !m_cursorSet)
        QApplication::setOverrideCursor(Qt::WhatsThisCursor);
    else if (!on && m_cursorSet)
        QApplication::restoreOverrideCursor();
    m_cursorSet = on;
}

void HelpModeDialog::toggleHelpMode()
{
    m_helpMode = !m_helpMode;
    setHelpCursor(m_helpMode);
    if (m_tip)
        m_tip->setActive(m_helpMode);
}

// The question mark button starts Qt's own What's This mode. It is left at once and this dialog's
// help mode is switched instead; returning true ends the handling there.
bool HelpModeDialog::event(QEvent* event)
{
    if (event->type() == QEvent::EnterWhatsThisMode || event->type() == QEvent::WhatsThis) {
        QWhatsThis::leaveWhatsThisMode();
        toggleHelpMode();
        return true;
    }
    return QDialog::event(event);
}

// Sits on the application while the dialog is shown, so it sees the events of other windows too
// and first sorts out those not meant for this dialog or a widget within it.
bool HelpModeDialog::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !(widget == this || isAncestorOf(widget)))
        return false;
    // Handled before the test for the tip, so F1 works without one. The key is swallowed here,
    // whereas the events below are reported to the tip and then go on to their widget.
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        toggleHelpMode();
        return true;
    }
    if (!m_tip)
        return false;
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Global coordinates, because the event may belong to any child and its local position
        // would be relative to that child.
        m_tip->followOwnerEvent(event->type(), mouse->globalPosition().toPoint(), mouse->button());
        break;
    }
    case QEvent::KeyPress:
        // A key event carries no mouse position, so the current one is asked for.
        m_tip->followOwnerEvent(event->type(), QCursor::pos());
        break;
    default:
        break;
    }
    return false;
}

void HelpModeDialog::showEvent(QShowEvent* event)
{
    // The tip follows the mouse over every control, disabled ones too.
    setMouseTracking(true);
    // Without tracking, Qt sends mouse moves only while a button is held. Controls added after the
    // dialog is shown are not reached by this loop.
    for (QWidget* child : findChildren<QWidget*>())
        child->setMouseTracking(true);
    // Installed for as long as the dialog is visible; hideEvent() takes it off again.
    qApp->installEventFilter(this);
    QDialog::showEvent(event);
}

void HelpModeDialog::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    // The override cursor applies to the whole application and would otherwise remain over the
    // other windows.
    setHelpCursor(false);
    if (m_tip)
        m_tip->hide();
    QDialog::hideEvent(event);
}

// Reads with the C locale, so the decimal sign is a point whatever the system's language. An empty
// field is no number. On failure the value is left alone, and the field gets the focus with its
// text selected so that typing replaces it.
bool readNumber(QLineEdit* edit, double& value)
{
    bool ok = false;
    const double read = QLocale::c().toDouble(edit->text().trimmed(), &ok);
    if (!ok) {
        importMessageBox("Please enter a number.", LoaderPrompts::Icon::Warning);
        edit->setFocus();
        edit->selectAll();
        return false;
    }
    value = read;
    return true;
}

} // namespace bindora
