#pragma once

// The sections of who may do what: accounts ("USUARIOS"), roles ("ROLES") and the audit log
// ("AUDITORIA"); and the account dialog lent to the employee register.
void registrarAreaAcceso();
