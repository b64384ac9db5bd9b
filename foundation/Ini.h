// CIni: one INI file and a current section, with the text form of every value
// kind the settings files hold. The preference store builds one per call.
#pragma once

#include "platform/core/WinTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

class CIni {
public:
    enum Direction { Read = 0, Write = 1 };

    // An empty file selects "<executable base name>.ini" in the executable's
    // folder (moduleFolder non-zero) or in the current directory; an empty
    // section selects the application's name (the executable's base name).
    explicit CIni(const std::string& file = {}, const std::string& section = {}, int moduleFolder = 1);
    virtual ~CIni();

    void SetSection(const std::string& section) { m_section = section; }
    void SetFile(const std::string& file) { m_file = file; }
    const std::string& GetSection() const { return m_section; }
    const std::string& GetFile() const { return m_file; }

    // Reads the key's value text (whole, however long) in the current section,
    // or in section, which then stays current. def (or "" when null) when the
    // key is absent. The text stays valid until the next read on this object.
    const std::string& GetRawString(const std::string& key, const char* section = nullptr,
                                    const char* def = nullptr);

    // Typed reads: the default is turned into the kind's text form, the key is
    // read with it, and the text read is converted.
    std::string GetString(const std::string& key, const std::string& def, const char* section = nullptr);
    double GetDouble(const std::string& key, double def, const char* section = nullptr);
    float GetFloat(const std::string& key, float def, const char* section = nullptr);
    int GetInt(const std::string& key, int def, const char* section = nullptr);
    BOOL GetBool(const std::string& key, BOOL def, const char* section = nullptr);
    bool GetLittleBool(const std::string& key, bool def, const char* section = nullptr);
    COLORREF GetColor(const std::string& key, COLORREF def, const char* section = nullptr);
    LOGPEN GetLogPen(const std::string& key, const LOGPEN& def, const char* section = nullptr);
    LOGFONT GetLogFont(const std::string& key, const LOGFONT& def, const char* section = nullptr);

    // Typed writes; false when the file could not be written.
    bool WriteString(const std::string& key, const std::string& value, const char* section = nullptr);
    bool WriteDouble(const std::string& key, double value, const char* section = nullptr);
    bool WriteFloat(const std::string& key, float value, const char* section = nullptr);
    bool WriteInt(const std::string& key, int value, const char* section = nullptr);
    bool WriteBool(const std::string& key, BOOL value, const char* section = nullptr);
    bool WriteLittleBool(const std::string& key, bool value, const char* section = nullptr);
    bool WriteByte(const std::string& key, BYTE value, const char* section = nullptr);
    bool WriteColor(const std::string& key, COLORREF value, const char* section = nullptr);
    bool WriteLogPen(const std::string& key, const LOGPEN& value, const char* section = nullptr);
    bool WriteLogFont(const std::string& key, const LOGFONT& value, const char* section = nullptr);

    // Read (the value becomes the typed read with def) or write (the value is
    // written). Reads return true; writes return whether the file took them.
    // int serves BOOL as well (the same text form).
    bool Exchange(Direction dir, std::string* value, const std::string& key, const char* section,
                  const std::string& def);
    bool Exchange(Direction dir, double* value, const std::string& key, const char* section, double def);
    bool Exchange(Direction dir, float* value, const std::string& key, const char* section, float def);
    bool Exchange(Direction dir, int* value, const std::string& key, const char* section, int def);
    bool Exchange(Direction dir, DWORD* value, const std::string& key, const char* section, DWORD def);
    bool Exchange(Direction dir, std::int16_t* value, const std::string& key, const char* section,
                  std::int16_t def);
    bool Exchange(Direction dir, BYTE* value, const std::string& key, const char* section, BYTE def);
    bool Exchange(Direction dir, bool* value, const std::string& key, const char* section, bool def);
    bool Exchange(Direction dir, LOGPEN* value, const std::string& key, const char* section,
                  const LOGPEN& def);
    bool Exchange(Direction dir, LOGFONT* value, const std::string& key, const char* section,
                  const LOGFONT& def);
    // The colour form ("rrggbb"); COLORREF shares its type with DWORD.
    bool ExchangeColor(Direction dir, COLORREF* value, const std::string& key, const char* section,
                       COLORREF def);

    // Element i under key + "_i". The default of element i is defaults[i] when
    // given, else zero (pens: the element's own value). Colours (DWORD) are
    // kept as decimal numbers, not in the colour form.
    bool ExchangeArray(Direction dir, double* first, int count, const std::string& key, const char* section,
                       const double* defaults = nullptr);
    bool ExchangeArray(Direction dir, float* first, int count, const std::string& key, const char* section,
                       const float* defaults = nullptr);
    bool ExchangeArray(Direction dir, int* first, int count, const std::string& key, const char* section,
                       const int* defaults = nullptr);
    bool ExchangeArray(Direction dir, std::int16_t* first, int count, const std::string& key,
                       const char* section, const std::int16_t* defaults = nullptr);
    bool ExchangeArray(Direction dir, bool* first, int count, const std::string& key, const char* section,
                       const bool* defaults = nullptr);
    bool ExchangeArray(Direction dir, LOGPEN* first, int count, const std::string& key, const char* section,
                       const LOGPEN* defaults = nullptr);
    bool ExchangeArray(Direction dir, COLORREF* first, int count, const std::string& key,
                       const char* section, const COLORREF* defaults = nullptr);

    // All count bytes under one key as "b0,b1,...," (every number followed by
    // a comma). On reading, a number without a comma after it is ignored and
    // bytes past the last number read keep their values.
    bool ExchangeByteArray(Direction dir, BYTE* bytes, int count, const std::string& key,
                           const char* section = nullptr);

    // Text forms (exposed for tests and the preference store).
    static std::string FormatDouble(double value);
    // Whether the font's face can be stored (the face ends its line, and the
    // file keeps no blank at a line's end); WriteLogFont refuses other faces.
    static bool IsStorableFace(const LOGFONT& font);
    static std::string FormatInt(int value);
    static std::string FormatColor(COLORREF value);
    static std::string FormatLogPen(const LOGPEN& pen);
    static std::string FormatLogFont(const LOGFONT& font);
    static std::string FormatByteArray(const BYTE* bytes, int count);
    // atoi / atof as the settings files read them: leading blanks, a sign and
    // the digits that follow; 0 when there are none. Integers saturate;
    // non-finite or out-of-range reals read as 0.
    static int ParseInt(std::string_view text);
    static double ParseDouble(std::string_view text);

private:
    // The key of element `index` of an array (valid until the next call).
    const std::string& ArrayKey(const std::string& key, int index);
    // The key's value text, or what formatDefault gives when it is absent.
    // The text of `key`, held in a member; null when the file holds none.
    const std::string* RawIfAny(const std::string& key, const char* section);
    template <typename FormatDefault>
    const std::string& RawOr(const std::string& key, const char* section, FormatDefault formatDefault);
    void UseSection(const char* section);
    bool WriteRaw(const std::string& key, const std::string& value);

    int m_moduleFolder = 1;
    std::string m_value;  // the last value text read
    std::string m_arrayKey;
    std::string m_file;
    std::string m_section;
};
