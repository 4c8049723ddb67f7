#include "core/roles.h"

namespace kaldeo {

RolePermissions permissionsForRole(std::string_view roleCode) {
    if (roleCode == "proprietaire") return {true, true, true, true, true};
    if (roleCode == "gestionnaire") return {true, true, false, false, true};
    if (roleCode == "operateur") return {true, false, false, false, false};
    return {};
}

std::string roleLabel(std::string_view roleCode) {
    if (roleCode == "proprietaire") return "Propriétaire";
    if (roleCode == "gestionnaire") return "Gestionnaire";
    if (roleCode == "operateur") return "Opérateur";
    return "Lecteur";
}

}  // namespace kaldeo
