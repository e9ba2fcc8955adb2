#pragma once

#include <cstdint>

namespace skin {

// The colour roles a skin's palette names, numbered as the toolkit numbers its palette roles
// (the engine checks that they agree).
enum SkinRole : std::uint8_t {
  kRoleWindowText = 0,
  kRoleButton = 1,
  kRoleLight = 2,
  kRoleMidlight = 3,
  kRoleDark = 4,
  kRoleMid = 5,
  kRoleText = 6,
  kRoleBrightText = 7,
  kRoleButtonText = 8,
  kRoleBase = 9,
  kRoleWindow = 10,
  kRoleShadow = 11,
  kRoleHighlight = 12,
  kRoleHighlightedText = 13,
  kRoleLink = 14,
  kRoleLinkVisited = 15,
  kRoleAlternateBase = 16,
  kRoleToolTipBase = 18,
  kRoleToolTipText = 19,
  kRolePlaceholderText = 20,
};

}  // namespace skin
