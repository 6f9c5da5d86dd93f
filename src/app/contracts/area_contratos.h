#pragma once
// The section of the contracts area: contracts and their generations awaiting approval.
void registrarAreaContratos();
