#pragma once
// Who may do what in the demo businesses (demo/accesos.json): each business's sign-in accounts
// with their roles, the roles with their permissions and the permission catalogue, and the audit
// log. Accounts are listed with search, state filter, sorting and pages; created, edited,
// deleted (or deactivated once they have signed in) and given temporary passwords; roles are
// created, edited and deleted while no account holds them. Every change goes into the log.
struct DemoArea;

class DemoAccesos {
public:
    static bool install(const DemoArea &area);
};
