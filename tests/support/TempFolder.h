// A fresh folder under /tmp for one test, removed with everything in it when
// the object goes.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

class CTempFolder {
public:
    explicit CTempFolder(const std::string& szPrefix) {
        std::string szTemplate = "/tmp/" + szPrefix + "-XXXXXX";
        if (!::mkdtemp(szTemplate.data())) throw std::runtime_error("cannot create a folder under /tmp");
        _szPath = szTemplate;
    }
    ~CTempFolder() { std::filesystem::remove_all(_szPath); }
    CTempFolder(const CTempFolder&) = delete;
    CTempFolder& operator=(const CTempFolder&) = delete;

    const std::string& path() const { return _szPath; }

private:
    std::string _szPath;
};
