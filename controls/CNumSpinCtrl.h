// A spinner for real numbers: the value lives as text in the edit field;
// each step adds or subtracts a real delta, keeps the value within the range
// (or wraps when wrapping is on) and writes it back in the chosen format,
// with the decimal separator of the user's locale (read back with it or with
// a point). The integer position only mirrors the value.
#pragma once

#include <QAbstractSpinBox>

#include <optional>
#include <string>

// The value in the spinner's text form: "%g" with places -1; otherwise fixed
// (or, for values "%g" writes with an exponent, exponent) notation with that
// many places, with trailing zeros and a trailing separator trimmed when asked.
std::string FormatSpinValue(double value, int places, bool trim, char separator);

// Whether a format has exactly one conversion, for a double (and any "%%");
// other formats are not used, since they would read arguments never passed.
bool IsSingleDoubleFormat(const std::string& format);

// The value after `clicks` steps from `value`, limited or wrapped at the
// bound in the direction of travel (with a relative tolerance of 1e-9).
double SpinStep(double value, int clicks, double delta, double minimum, double maximum, bool wrap);

// The integer position mirroring a value (0..steps).
int SpinIntPosition(double value, double minimum, double maximum, int steps);
// The number of integer steps of a range (at most 32767).
int SpinIntSteps(double minimum, double maximum, double delta);

class CNumSpinCtrl : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit CNumSpinCtrl(QWidget* parent = nullptr);

    void SetRangeAndDelta(double minimum, double maximum, double delta);
    void GetRangeAndDelta(double& minimum, double& maximum, double& delta) const;
    double GetPos() const;
    void SetPos(double value);
    void SetDecimalPlaces(int places) { m_places = places; }
    int GetDecimalPlaces() const { return m_places; }
    void SetFormatString(std::optional<std::string> format) { m_format = std::move(format); }
    void SetTrimTrailingZeros(bool trim) { m_trim = trim; }
    void InitSpinCtrl();

    // The edit field holding the value as text.
    QLineEdit* Buddy() const { return lineEdit(); }
    int IntPosition() const { return m_intPos; }
    int IntSteps() const { return m_intSteps; }
    std::string FormatValue(double value) const;

    void stepBy(int steps) override;
    QValidator::State validate(QString& input, int& pos) const override;

signals:
    // The position changed by `clicks` (after the text was updated).
    void DeltaPos(int clicks);

protected:
    StepEnabled stepEnabled() const override;

private:
    void OnDeltaPos(int clicks);
    void SetIntPos(double value);
    void SetValueForBuddy(double value);

    double m_min = 0;
    double m_max = 100;
    double m_delta = 1;
    int m_intSteps = 100;
    int m_places = -1;
    std::optional<std::string> m_format;
    bool m_trim = true;
    int m_intPos = 0;
    int m_intMin = 0;
    int m_intMax = 100;
};
