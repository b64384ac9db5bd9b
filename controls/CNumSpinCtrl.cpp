/*
 * Keeps a real number as the text of an edit field. Each step parses that text, adds the delta,
 * limits or wraps the result and writes it back formatted. Free functions do the arithmetic and
 * formatting, while the class holds the range, the format and an integer position that follows the
 * value. Because the text is parsed again each time, whatever rounding the format does carries
 * over into the next step.
 */
#include "controls/CNumSpinCtrl.h"

#include "platform/core/ClassicNumbers.h"
#include "platform/framework/TextCodec.h"
#include "platform/framework/UserNumbers.h"

#include <QLineEdit>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxIntSteps = 32767;
constexpr double kTolerance = 1e-9;

std::string Printf(const char* format, double value)
{
    char text[512];
    qrn::ClassicSnprintf(text, sizeof text, format, value);
    return text;
}

// "2.500" becomes "2.5" and "3.000" becomes "3"; a text without the separator is left alone, or
// "100" would become "1".
void TrimZeros(std::string& text, char separator)
{
    if (text.find(separator) == std::string::npos)
        return;
    while (!text.empty() && text.back() == '0')
        text.pop_back();
    if (!text.empty() && text.back() == separator)
        text.pop_back();
}

// The floor of 1e-9 keeps a usable margin when both numbers are near zero; around 100 the margin
// is 1e-7.
double Tolerance(double bound, double value)
{
    return std::max(kTolerance * std::max(std::fabs(bound), std::fabs(value)), kTolerance);
}

} // namespace

// Walks the format by hand: "%5.2f%%" passes, while "%d", "%*f" and a lone "%" at the end fail, as
// does a text without a conversion.
bool IsSingleDoubleFormat(const std::string& format)
{
    int conversions = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%')
            continue;
        if (++i < format.size() && format[i] == '%')
            continue;
        while (i < format.size() && std::string_view("-+ #0").find(format[i]) != std::string_view::npos)
            ++i;
        while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
            ++i;
        if (i < format.size() && format[i] == '.') {
            ++i;
            while (i < format.size() && std::isdigit(static_cast<unsigned char>(format[i])))
                ++i;
        }
        if (i >= format.size() || std::string_view("fFeEgGaA").find(format[i]) == std::string_view::npos)
            return false;
        ++conversions;
    }
    return conversions == 1;
}

std::string FormatSpinValue(double value, int places, bool trim, char separator)
{
    const std::string general = Printf("%g", value);
    if (places == -1)
        return general;
    const bool exponent = general.find('e') != std::string::npos;
    // At most 300 places fit Printf's 512 characters, because values of a million and more take
    // the exponent form. For example, 1234567 with 2 places gives "1.23e+06".
    const std::string format = "%." + std::to_string(std::clamp(places, 0, 300)) + (exponent ? "e" : "f");
    std::string text = Printf(format.c_str(), value);
    if (!trim)
        return text;
    if (exponent) {
        // Only the mantissa is trimmed, since zeros of the exponent count: "1.50e+10" becomes
        // "1.5e+10".
        const std::size_t e = text.find('e');
        std::string mantissa = text.substr(0, e);
        const std::string rest = e == std::string::npos ? std::string() : text.substr(e);
        TrimZeros(mantissa, separator);
        return mantissa + rest;
    }
    TrimZeros(text, separator);
    return text;
}

double SpinStep(double value, int clicks, double delta, double minimum, double maximum, bool wrap)
{
    // The tolerance absorbs rounding: 0.1 + 0.2 exceeds a maximum of 0.3 by about 5e-17 and is
    // kept. Wrapping lands on the opposite bound without carrying the rest: 98 plus 5 in 0..100
    // gives 0.
    double next = value + clicks * delta;
    if (clicks < 0) {
        if (minimum - next > Tolerance(minimum, next))
            next = wrap ? maximum : minimum;
    } else if (next - maximum > Tolerance(maximum, next)) {
        next = wrap ? minimum : maximum;
    }
    return next;
}

int SpinIntSteps(double minimum, double maximum, double delta)
{
    const double steps = std::fabs((maximum - minimum) / delta);
    // The cap lets a position survive the 16-bit cast in SetIntPos: 0..100 by 0.001 would be
    // 100000 steps and becomes 32767.
    return steps > kMaxIntSteps ? kMaxIntSteps : static_cast<int>(steps);
}

int SpinIntPosition(double value, double minimum, double maximum, int steps)
{
    if (value < minimum)
        return 0;
    if (value > maximum)
        return steps;
    return static_cast<int>(steps * (value - minimum) / (maximum - minimum) + 0.5);
}

CNumSpinCtrl::CNumSpinCtrl(QWidget* parent) : QAbstractSpinBox(parent)
{
    InitSpinCtrl();
}

void CNumSpinCtrl::InitSpinCtrl()
{
    SetRangeAndDelta(m_min, m_max, m_delta);
}

// A zero delta is stored but leaves the steps and the integer position as they were, since
// SpinIntSteps divides by it. The text is not touched, even when its value lies outside the new
// range.
void CNumSpinCtrl::SetRangeAndDelta(double minimum, double maximum, double delta)
{
    m_min = minimum;
    m_max = maximum;
    m_delta = delta;
    if (delta == 0)
        return;
    m_intSteps = SpinIntSteps(minimum, maximum, delta);
    m_intMin = 0;
    m_intMax = m_intSteps;
    SetIntPos(GetPos());
}

void CNumSpinCtrl::GetRangeAndDelta(double& minimum, double& maximum, double& delta) const
{
    minimum = m_min;
    maximum = m_max;
    delta = m_delta;
}

double CNumSpinCtrl::GetPos() const
{
    const std::string text = qrn::FromUserDecimal(ToStdString(lineEdit()->text()));
    return qrn::ClassicStrtod(text.c_str(), nullptr);
}

void CNumSpinCtrl::SetPos(double value)
{
    SetValueForBuddy(value);
    SetIntPos(value);
}

void CNumSpinCtrl::SetIntPos(double value)
{
    // SpinIntPosition divides by the width of the range.
    if (m_max == m_min)
        return;
    m_intPos = static_cast<std::int16_t>(SpinIntPosition(value, m_min, m_max, m_intSteps));
}

std::string CNumSpinCtrl::FormatValue(double value) const
{
    return qrn::ToUserDecimal(FormatSpinValue(value, m_places, m_trim, '.'));
}

// A format string that passes the check overrides places and trimming. The format must be fine
// enough for the delta: from 0, a step of 0.01 with 1 place writes "0" again and the value never
// moves.
void CNumSpinCtrl::SetValueForBuddy(double value)
{
    const bool ownFormat = m_format && IsSingleDoubleFormat(*m_format);
    const std::string text = ownFormat ? qrn::ToUserDecimal(Printf(m_format->c_str(), value)) : FormatValue(value);
    lineEdit()->setText(ToQString(text));
}

void CNumSpinCtrl::stepBy(int steps)
{
    OnDeltaPos(steps);
}

void CNumSpinCtrl::OnDeltaPos(int clicks)
{
    SetValueForBuddy(SpinStep(GetPos(), clicks, m_delta, m_min, m_max, wrapping()));
    // The arrows move the mirrored position as the up-down control would.
    int next = m_intPos + clicks;
    if (next > m_intMax)
        next = wrapping() ? m_intMin : m_intMax;
    else if (next < m_intMin)
        next = wrapping() ? m_intMax : m_intMin;
    m_intPos = next;
    // Emitted last, so that listeners reading the value or the position see the new state.
    emit DeltaPos(clicks);
}

// Both arrows stay enabled at the bounds, where wrapping still needs the click.
QAbstractSpinBox::StepEnabled CNumSpinCtrl::stepEnabled() const
{
    return StepUpEnabled | StepDownEnabled;
}

QValidator::State CNumSpinCtrl::validate(QString&, int&) const
{
    return QValidator::Acceptable;
}
