#include "report.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <system_error>

#include "quellarin_version.h"

namespace quellarin {
namespace {

// "<caption>: <text>" and "<caption>: <text> <unit>"; the spaces stay even around an empty text.
std::string DataLine(std::string_view caption, const std::string& text) {
    std::string line(caption);
    line += ": ";
    line += text;
    return line;
}

std::string DataLine(std::string_view caption, const std::string& text, std::string_view unit) {
    std::string line = DataLine(caption, text);
    line += ' ';
    line += unit;
    return line;
}

std::string Framed(std::size_t before, std::string_view title, std::size_t after) {
    return std::string(before, '*') + std::string(title) + std::string(after, '*');
}

// The banner's middle line: the title centred between two stars, the odd space (if any) after it.
std::string Banner(const std::string& title, std::size_t width) {
    const std::size_t inside = width - 2;
    const std::size_t before = title.size() < inside ? (inside - title.size()) / 2 : 0;
    const std::size_t after = title.size() < inside ? inside - title.size() - before : 0;
    return "*" + std::string(before, ' ') + title + std::string(after, ' ') + "*";
}

// Length of the well-formed UTF-8 character at the start of `s` (Unicode table 3-7: no overlong
// forms, no surrogates, nothing above U+10FFFF), or 0 when the first byte does not start one.
std::size_t WellFormedLength(const unsigned char* s, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        return 1;
    }
    std::size_t length = 0;
    unsigned char secondMin = 0x80;
    unsigned char secondMax = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) {
            secondMin = 0xA0;
        } else if (lead == 0xED) {
            secondMax = 0x9F;
        }
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) {
            secondMin = 0x90;
        } else if (lead == 0xF4) {
            secondMax = 0x8F;
        }
    } else {
        return 0;
    }
    if (size < length || s[1] < secondMin || s[1] > secondMax) {
        return 0;
    }
    for (std::size_t i = 2; i < length; ++i) {
        if (s[i] < 0x80 || s[i] > 0xBF) {
            return 0;
        }
    }
    return length;
}

class Converter {
public:
    Converter() : cd_(iconv_open("CP1251", "UTF-8")) {
        if (cd_ == kInvalid) {
            throw std::system_error(errno, std::generic_category(), "iconv_open CP1251");
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    iconv_t get() const { return cd_; }

private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t cd_;
};

// write() until everything is out: a write may take only part of the block or be interrupted.
bool WriteAll(int fd, std::string_view bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        if (written == 0) {
            return false;  // no progress and no error: give up rather than spin
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool FlushToDisk(int fd) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) {
            continue;
        }
        // A device or pipe cannot be synchronised; the writes it took have already succeeded.
        return errno == EINVAL || errno == EROFS;
    }
    return true;
}

ReportWriteResult GiveUp(int fd, bool regular) {
    if (regular) {
        // Best effort: an empty file cannot pass for a saved report, and there is nothing more
        // to do if even this fails.
        [[maybe_unused]] const int emptied = ::ftruncate(fd, 0);
    }
    (void)::close(fd);
    return ReportWriteResult::CannotWrite;
}

}  // namespace

std::array<std::string, kReportLineCount> ReportLines(
    const std::array<std::string, kReportFieldCount>& fieldTexts,
    const std::array<std::string, kReportLabelCount>& labelTexts) {
    const std::string stars(65, '*');
    // The section headers and the rules are one character narrower than the banner.
    const std::string rule(64, '-');
    return {
        stars,
        Banner(std::string("Quellarin ") + kVersion, stars.size()),
        stars,
        std::string(65, '-'),
        "",
        Framed(24, "Исходные данные", 25),
        DataLine("Значения h21э транзисторов VT1 и VT2", fieldTexts[0]),
        DataLine("Токи коллекторов транзисторов VT1 и VT2", fieldTexts[1], "мА"),
        DataLine("Выходное напряжение", fieldTexts[2], "В"),
        DataLine("Частота генерируемых импульсов", fieldTexts[3], "кГц"),
        rule,
        "",
        Framed(23, "Результаты расчёта", 23),
        DataLine("Граничная частота транзисторов VT1 и VT2", labelTexts[0], "кГц"),
        // "С1" and "С2" are spelled with the Cyrillic Es, as on the main window.
        DataLine("Ёмкости конденсаторов \u04211 и \u04212", labelTexts[1], "нФ"),
        DataLine("Напряжение источника питания Uип", labelTexts[2], "В"),
        DataLine("Сопротивления резисторов R1 и R4", labelTexts[3], "Ом"),
        DataLine("Сопротивления резисторов R2 и R3", labelTexts[4], "кОм"),
        rule,
    };
}

std::string EncodeWindows1251(std::string_view utf8) {
    const Converter converter;
    // Every character takes at least one UTF-8 byte and gives exactly one byte here.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());  // iconv does not write through it
    std::size_t inLeft = utf8.size();
    char* outAt = out.data();
    std::size_t outLeft = out.size();
    while (inLeft > 0) {
        if (iconv(converter.get(), &in, &inLeft, &outAt, &outLeft) !=
            static_cast<std::size_t>(-1)) {
            break;
        }
        if (errno != EILSEQ && errno != EINVAL) {
            throw std::system_error(errno, std::generic_category(), "iconv UTF-8 to CP1251");
        }
        // Plain CP1251 stops at the first character it cannot map or at bytes that are no
        // UTF-8 at all (EINVAL: cut off at the end). //TRANSLIT would depend on the locale, so
        // we write "?" ourselves: once for a whole character, once for each stray byte.
        const std::size_t length =
            WellFormedLength(reinterpret_cast<const unsigned char*>(in), inLeft);
        const std::size_t skipped = length == 0 ? 1 : length;
        *outAt++ = '?';
        --outLeft;
        in += skipped;
        inLeft -= skipped;
    }
    out.resize(out.size() - outLeft);
    return out;
}

std::string ReportBytes(const std::array<std::string, kReportLineCount>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += EncodeWindows1251(line);
        bytes += "\r\n";
    }
    return bytes;
}

ReportWriteResult WriteReportFile(const std::string& path, std::string_view bytes) {
    // O_TRUNC takes effect only once the open has succeeded, so a file that cannot be opened
    // keeps its contents.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        return ReportWriteResult::CannotCreate;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0) {
        return GiveUp(fd, false);  // already emptied by O_TRUNC if it was a file
    }
    const bool regular = S_ISREG(status.st_mode);

    // A full medium shows up here, before anything that looks like a report is written.
    constexpr char kProbe[4] = {};
    if (!WriteAll(fd, std::string_view(kProbe, sizeof kProbe))) {
        return GiveUp(fd, regular);
    }
    // Take the probe back through the same handle instead of opening the path a second time.
    // What a device has taken cannot be taken back.
    if (regular && (::ftruncate(fd, 0) != 0 || ::lseek(fd, 0, SEEK_SET) != 0)) {
        return GiveUp(fd, regular);
    }
    if (!WriteAll(fd, bytes) || !FlushToDisk(fd)) {
        return GiveUp(fd, regular);
    }
    if (::close(fd) != 0) {
        // The descriptor is released even when close fails, so only the path is left to empty
        // the file with.
        if (regular) {
            [[maybe_unused]] const int emptied = ::truncate(path.c_str(), 0);
        }
        return ReportWriteResult::CannotWrite;
    }
    return ReportWriteResult::Written;
}

}  // namespace quellarin
