/*
 * Appends devices and extras to a builder's request through chainable calls; a key added twice
 * keeps both entries, and the lookup returns the earlier one.
 */
#include "platform/sdk/IAdsSdk.h"

std::string CAdRequest::extra(const std::string& szKey) const {
    for (const auto& [szName, szValue] : _aExtras)
        if (szName == szKey) return szValue;
    return {};
}

CAdRequestBuilder& CAdRequestBuilder::addTestDevice(const std::string& szDeviceId) {
    _oRequest._aTestDevices.push_back(szDeviceId);
    return *this;
}

CAdRequestBuilder& CAdRequestBuilder::addExtra(const std::string& szKey, const std::string& szValue) {
    _oRequest._aExtras.emplace_back(szKey, szValue);
    return *this;
}
